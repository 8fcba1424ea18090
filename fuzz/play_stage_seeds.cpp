// Writes the seed corpus of the play fuzz target: every stage of the bundled
// game, read from the game folder with the game's common palette, and the
// stages of the worst shapes (play_shapes.h), each encoded as the input that
// decodes to it (fuzz_game.h) with a player who walks, jumps and shoots.
// Arguments: the game folder, the folder of seeds for the long runs only,
// then the corpus folder. A shape that reaches a fault still open goes to
// the long runs' folder, every other seed to the corpus. Each seed is
// decoded again and must give the stage it was made from.

#include <algorithm>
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
#include "fuzz/play_shapes.h"
#include "fuzz/seed_file.h"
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

// The seed of a stage played for that many frames in a graphics mode,
// written into `folder` (and removed from `other`, where an earlier build
// may have put it); false when it does not decode to itself or cannot be
// written.
bool WriteGameSeed(cEdStage stage, const std::string& name, int frames, int mode, std::size_t n,
                   const fs::path& folder, const fs::path& other)
{
    fuzzgame::FuzzGame game;
    game.stage = std::move(stage);
    game.play.frames = static_cast<std::uint16_t>(frames);
    game.play.mode = static_cast<std::uint8_t>(mode);
    game.play.clock = 4242u + static_cast<std::uint32_t>(n);
    game.palette = g_CommonPalette;
    game.input = Walker();
    const Bytes seed = fuzzgame::EncodeGame(game);
    fuzzgame::FuzzGame again;
    fuzzgame::DecodeGame(seed, again);
    if (SaveToBytes(again.stage) != SaveToBytes(game.stage) ||
        SaveToBytes(again.palette) != SaveToBytes(game.palette)) {
        std::fprintf(stderr, "%s does not decode to itself\n", name.c_str());
        return false;
    }
    std::error_code ignored;
    fs::remove(other / name, ignored);
    return WriteSeedFile(folder / name, seed);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <game folder> <long runs' folder> <corpus folder>\n",
                     argv[0]);
        return 2;
    }
    g_DataVersion = kDataVersion;
    g_Database = fuzzgame::PlayDatabase();
    g_CommonPalette = defgame::gameCommonPalette();
    const fs::path stages = fs::path(argv[1]) / "default" / "stg4";
    const fs::path longRuns = argv[2];
    const fs::path corpus = argv[3];
    fs::create_directories(longRuns);
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(stages))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::size_t n = 0;
    bool ok = !files.empty();
    for (const fs::path& file : files) {
        cEdStage stage;
        if (!ReadStage(file, stage)) {
            std::fprintf(stderr, "%s does not load\n", file.string().c_str());
            ok = false;
            continue;
        }
        ok &= WriteGameSeed(std::move(stage), "stage-" + file.filename().string(), 150,
                            static_cast<int>(n % fuzzgame::kDrawModes), n, corpus, longRuns);
        ++n;
    }
    // The shapes play in the game's own mode for as long as an input can.
    for (const fuzzgame::PlayShape& shape : fuzzgame::PlayShapes()) {
        const fs::path& folder = shape.open ? longRuns : corpus;
        ok &= WriteGameSeed(shape.make(), std::string("shape-") + shape.name, 240,
                            fuzzgame::kTexture32, n++, folder, shape.open ? corpus : longRuns);
    }
    return ok ? 0 : 1;
}
