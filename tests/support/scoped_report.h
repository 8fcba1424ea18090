#pragma once
// A run report of its own in a fresh folder, the current one while the
// object lives: the lines that what a test runs writes into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report.h"
#include "support/temp_dir.h"

namespace test {

class ScopedReport {
public:
    ScopedReport() { EXPECT_EQ(ReportCreate("report.txt"), 1); }

    // The report's lines, without their line feeds.
    std::vector<std::string> Lines() const { return dir_.readLines("report.txt"); }

private:
    TempDir dir_;
    ScopedCurrentDir cwd_{dir_.path()};
};

} // namespace test
