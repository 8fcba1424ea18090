// Writes the seed corpus of the System.ini fuzz target into the folder given
// as the argument: the bundled game's file, and files as players edit them,
// with the key names of the system data's option entries: comments after
// the values, blanks around '=', LF or CR LF line ends, a stage to play at
// once named by a Shift-JIS path, a file without its "Exit" line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/sjis_text.h"
#include "data/ed_system.h"
#include "data/ed_system_items.h"
#include "seed_file.h"
#include "tools/default_game/system_ini.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const cEdSystem system;
    // The keys Direct3D, WindowMode, Bpp, VSync, ShowFps and FreeStage.
    std::vector<std::string> key;
    for (const cEdSysOption& option : system.vSysOption)
        key.push_back(option.strName);
    if (key.size() != 6) return 1;
    const std::string stage = Sjis("data\\stg4\\表ステージ.stg4");
    const std::vector<std::pair<const char*, std::string>> files = {
        {"bundled.ini", defgame::systemIniText()},
        {"window.ini", key[0] + "=0\r\n" + key[1] + "=1\r\nExit\r\n"},
        {"comments.ini", key[0] + "=1 // Direct3D\r\n" + key[2] + "=16\t; depth\r\n" + key[3] +
                             "=1/ vertical sync\r\n" + key[4] + "=0\r\nExit\r\n"},
        {"blanks.ini", key[2] + " = 16\n" + key[1] + "=1\n" + "direct3d=0\nExit\n"},
        {"free-stage.ini",
         key[1] + "=1\r\n" + key[5] + "=" + stage + "\r\n" + key[5] + "=a\r\nExit\r\n"},
        {"no-exit.ini", key[0] + "=0\r\n" + key[1] + "=1\r\n"},
    };
    bool ok = true;
    for (const auto& [name, text] : files)
        ok = WriteSeedFile(dir / name, text) && ok;
    return ok ? 0 : 1;
}
