// Writes the seed corpus of the play fuzz target: every stage of the bundled
// game, read from the game folder with the game's common palette, encoded as
// the input that decodes to it (fuzz_game.h), each in one of the graphics
// modes with a player who walks and jumps. Arguments: the game folder, then
// the corpus folder. Each seed is decoded again and must give the stage it
// was made from.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/ed_data.h"
#include "data/ed_database.h"
#include "data/ed_palette.h"
#include "data/ed_stage.h"
#include "fuzz/fuzz_game.h"
#include "tools/default_game/game_data.h"
#include "world/input_state.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

bool ReadStage(const fs::path& file, cEdStage& stage)
{
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto stream = OpenReadBytes(bytes, file.filename().string());
    return LoadStageRecord(stage, stream->in) == 1;
}

// Walks right with a jump now and then, turns back, shoots.
cInputScript Walker()
{
    cInputScript script;
    for (int i = 0; i < 6; ++i) {
        script.Hold(kDirRight, 0, 40);
        script.Hold(kDirRight, 1, 12);
        script.Hold(kDirRight, 2, 4);
    }
    script.Hold(kDirLeft, 1, 30);
    return script;
}

bool Write(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <game folder> <corpus folder>\n", argv[0]);
        return 2;
    }
    g_DataVersion = kDataVersion;
    g_Database = defgame::gameDatabase();
    g_CommonPalette = defgame::gameCommonPalette();
    const fs::path stages = fs::path(argv[1]) / "default" / "stg4";
    const fs::path corpus = argv[2];
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(stages))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int n = 0;
    bool ok = !files.empty();
    for (const fs::path& file : files) {
        fuzzgame::FuzzGame game;
        if (!ReadStage(file, game.stage)) {
            std::fprintf(stderr, "%s does not load\n", file.string().c_str());
            ok = false;
            continue;
        }
        game.play.frames = 150;
        game.play.mode = static_cast<std::uint8_t>(n % fuzzgame::kDrawModes);
        game.play.clock = 4242u + static_cast<std::uint32_t>(n);
        game.palette = g_CommonPalette;
        game.input = Walker();
        const Bytes seed = fuzzgame::EncodeGame(game);
        fuzzgame::FuzzGame again;
        fuzzgame::DecodeGame(seed, again);
        if (SaveToBytes(again.stage) != SaveToBytes(game.stage) ||
            SaveToBytes(again.palette) != SaveToBytes(game.palette)) {
            std::fprintf(stderr, "%s does not decode to itself\n", file.string().c_str());
            ok = false;
        }
        ok &= Write(corpus / ("stage-" + file.filename().string()), seed);
        ++n;
    }
    return ok ? 0 : 1;
}
