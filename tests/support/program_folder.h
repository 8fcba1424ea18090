#pragma once
// A copy of the generated game for a run of the whole program: its data
// folder is there already, and the run's report can be read back.

#include <filesystem>
#include <string>

#include "support/generated_game.h"
#include "support/temp_dir.h"

namespace test {

class ProgramFolder {
public:
    ProgramFolder()
    {
        copyGeneratedGame(dir.path());
        std::filesystem::copy(dir / "default", dir / "data",
                              std::filesystem::copy_options::recursive);
    }
    std::string report() const { return dir.read("Report_Game.txt"); }
    bool reported(const std::string& line) const
    {
        return report().find(line + "\n") != std::string::npos;
    }

    TempDir dir;
};

} // namespace test
