// Writes the seed corpus of the game path fuzz target into the folder given
// as the argument: the game's own paths (its path table, the bundled game's
// stages and pictures), and paths as authors write them:
// Shift-JIS names whose trail bytes are backslashes, other letter cases,
// doubled separators, and paths that try to leave the game folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "data/path_table.h"
#include "seed_file.h"
#include "tools/default_game/game_data.h"
#include "tools/default_game/pictures.h"

namespace {

// Paths an author's data may name, in the game's Shift-JIS.
std::vector<std::string> AuthorPaths()
{
    return {
        // 表 and ソ end in 0x5C, the byte of the backslash.
        Sjis("data\\stg4\\表ステージ.stg4_001"),
        Sjis("bmp\\ソード\\剣.bmp"),
        Sjis("data\\stg4\\ボス戦　第２章.stg4"),
        "BMP\\TITLE.BMP",
        "Data\\Stg4\\stage1.STG4_001",
        "data\\\\stg4\\\\Stage1.stg4_001",
        "bmp/back/Meadow.bmp",
        "..\\..\\System.ini",
        "data\\..\\..\\outside.bmp",
        "C:\\Program Files\\game\\data\\System.dat",
        "user_data\\free\\Stage1.rkg",
        "wave\\",
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::vector<std::string> paths(g_PathTable.begin(), g_PathTable.end());
    for (const char* picture : {defgame::kMeadowPicture, defgame::kBurstPicture})
        paths.push_back(picture);
    for (const defgame::StoryStage& stage : defgame::storyStages())
        paths.push_back(std::string(stage.file) + "_001");
    for (const std::string& path : AuthorPaths())
        paths.push_back(path);
    bool ok = true;
    for (std::size_t i = 0; i < paths.size(); ++i)
        ok = WriteSeedFile(dir / ("path-" + std::to_string(i)), paths[i]) && ok;
    return ok ? 0 : 1;
}
