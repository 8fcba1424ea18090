// The run report: made anew, one whole line per call from any thread (never
// over the line the end of the process appends), the machine (with whole
// 64-bit figures of the disk and the address space) and display sections,
// and boxes for ReportBox.
#include "core/display_facts.h"
#include "core/environment.h"
#include "core/err_log.h"
#include "core/report.h"
#include "core/sjis_text.h"
#include "platform/message_box.h"
#include "platform/prepared_line.h"
#include "support/report_fixture.h"
#include "support/stderr_to.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using RunReport = test::ReportFixture;

// Records every box and answers OK.
class BoxRecorder {
public:
    BoxRecorder()
    {
        plat::setMessageBoxResponder([this](const plat::BoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
    }
    ~BoxRecorder() { plat::setMessageBoxResponder(nullptr); }
    std::vector<plat::BoxRequest> boxes;
};

TEST_F(RunReport, CreatingItEmptiesAnOldReport)
{
    dir_.write("old.txt", "left from the last run\n");
    ASSERT_EQ(ReportCreate("old.txt"), 1);
    EXPECT_EQ(dir_.read("old.txt"), "");
    EXPECT_EQ(Report("App : ver %s", "511"), 1);
    EXPECT_EQ(dir_.read("old.txt"), "App : ver 511\n");
}

TEST_F(RunReport, CreationFailsWhereNoFileCanBeMade)
{
    std::filesystem::create_directory(dir_ / "taken");
    EXPECT_EQ(ReportCreate("taken"), 0);
    EXPECT_EQ(ReportCreate("missing\\folder\\report.txt"), 0);
    // The report made before is still the one written to.
    EXPECT_EQ(Report("still here"), 1);
    EXPECT_EQ(reportLines(), std::vector<std::string>{"still here"});
}

TEST_F(RunReport, LinesAreAppendedInOrderAndPreformattedTextsStandAsTheyAre)
{
    EXPECT_EQ(Report("a %d", 1), 1);
    EXPECT_EQ(ReportLog("%s", "100% sure"), 1);
    EXPECT_EQ(Report("%s", "%d %s"), 1);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{"a 1", "100% sure", "%d %s"}));
}

TEST_F(RunReport, TheGamesShiftJisTextsAreWrittenInUtf8)
{
    // A path whose trail byte is a backslash (0x5C of "表") stays one character;
    // a byte that is not Shift-JIS becomes the replacement character.
    EXPECT_EQ(Report(Sjis("「%s」の読み込みに失敗しました！"), Sjis("data\\表.stg4")), 1);
    EXPECT_EQ(ReportLog("%s", Sjis("ビデオカードがDirectX9をサポートしていません！")), 1);
    EXPECT_EQ(Report("bad \x81 byte"), 1);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{
                                 "「data\\表.stg4」の読み込みに失敗しました！",
                                 "ビデオカードがDirectX9をサポートしていません！",
                                 "bad \uFFFD byte",
                             }));
}

TEST_F(RunReport, ALineThatCannotBeWrittenIsLostAndSaysSo)
{
    std::filesystem::remove(dir_ / "report.txt");
    EXPECT_EQ(Report("lost"), 0);
    EXPECT_EQ(ReportLog("lost"), 0);
    EXPECT_EQ(ReportSystem(), 0);
    EXPECT_EQ(ReportDisplay(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "report.txt"));
}

TEST_F(RunReport, LinesFromManyThreadsNeverMix)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string filler(200, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                Report("%d:%d:%s", t, i, filler.c_str());
        });
    }
    for (auto& th : threads)
        th.join();
    const auto lines = reportLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "%d:%d:", t, i);
            expected.insert(prefix + std::string(200, static_cast<char>('a' + t)));
        }
    }
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
}

// A line as a failure shows it: its start and its size.
std::string Shown(const std::string& line)
{
    return line.substr(0, 60) + "... (" + std::to_string(line.size()) + " bytes)";
}

// The end of the process appends its prepared line from any thread, without
// the report's lock, while a line of the report may be under way: each
// lands after the other, whole, never over it. First at the worst moment
// (the report open, its line not yet written; a short line and one longer
// than a stream's buffer), then with both threads writing freely.
TEST_F(RunReport, ALineWrittenAsTheEndAppendsItsLineNeverLandsOverIt)
{
    const std::string kEnd = "the program ends without its shutdown";
    // Longer than a stream's buffer (4 KiB), within what a line may hold.
    const std::string longFiller(5000, 'x');
    plat::PreparedLine end;
    end.set(ReportFile(), kEnd);
    // The end's line goes to the standard error too, many times over.
    const test::StderrTo quiet("/dev/null");

    constexpr int kTimes = 50;
    std::vector<std::string> expected;
    SetReportWriteHook([&] { std::thread([&] { end.write(); }).join(); });
    for (int i = 0; i < kTimes; ++i) {
        const std::string filler = i % 2 ? longFiller : "short";
        ASSERT_EQ(Report("line %d %s", i, filler.c_str()), 1);
        expected.push_back(kEnd);
        expected.push_back("line " + std::to_string(i) + " " + filler);
    }
    SetReportWriteHook(nullptr);
    const auto lines = reportLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i] == expected[i]) << i << ": " << Shown(lines[i]);

    ASSERT_EQ(ReportCreate("report.txt"), 1);
    end.set(ReportFile(), kEnd);
    constexpr int kFreeTimes = 2000;
    std::atomic<bool> go{false};
    std::thread ender([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kFreeTimes; ++i)
            end.write();
    });
    go = true;
    for (int i = 0; i < kFreeTimes; ++i)
        Report("line %d %s", i, i % 10 ? "short" : longFiller.c_str());
    ender.join();
    int ends = 0, next = 0;
    for (const std::string& line : reportLines()) {
        if (line == kEnd) {
            ++ends;
            continue;
        }
        const std::string want =
            "line " + std::to_string(next) + " " + (next % 10 ? "short" : longFiller);
        ASSERT_TRUE(line == want) << Shown(line) << " after " << ends << " of the end's lines";
        ++next;
    }
    EXPECT_EQ(ends, kFreeTimes);
    EXPECT_EQ(next, kFreeTimes);
}

TEST_F(RunReport, TheSystemSectionHasItsSevenLinesInOrder)
{
    ASSERT_EQ(ReportSystem(), 1);
    const auto lines = reportLines();
    const std::vector<std::regex> expected{
        std::regex("OS : .+"),
        std::regex("CPU : .* -?[0-9]+"),
        std::regex("Mem Total : [0-9]+\\.[0-9]{3}MB"),
        std::regex("Mem Free : +[0-9]+MB"),
        std::regex("Vir Total : [0-9]+\\.[0-9]{3}MB"),
        std::regex("Vir Free : +[0-9]+MB"),
        std::regex("HD Free : +[0-9]+MB"),
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], expected[i])) << lines[i];
    }
}

// Given figures, as the section shows them: bytes in MiB, the totals with
// three decimals, the free figures rounded to whole MiB in at least three
// places; figures beyond 32 bits whole; the address space left out when
// its total is unknown.
TEST_F(RunReport, TheSystemSectionShowsTheFiguresInMiB)
{
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    constexpr std::uint64_t kTiB = std::uint64_t{1} << 40;
    struct Case {
        MemoryStatus memory;
        std::uint64_t diskFree;
        std::vector<std::string> figures; // the lines after OS and CPU
    };
    const Case cases[] = {
        {{8 * kGiB + 3 * kMiB / 2, 3 * kGiB + 600 * 1024, 128 * kTiB, 128 * kTiB - 5 * kGiB},
         5 * kTiB + 700 * 1024,
         {"Mem Total : 8193.500MB", "Mem Free : 3073MB", "Vir Total : 134217728.000MB",
          "Vir Free : 134212608MB", "HD Free : 5242881MB"}},
        {{kMiB / 4, kMiB / 4, 0, 0},
         kMiB,
         {"Mem Total : 0.250MB", "Mem Free :   0MB", "HD Free :   1MB"}},
        {{0, 0, 4 * kGiB, 0},
         0,
         {"Mem Total : 0.000MB", "Mem Free :   0MB", "Vir Total : 4096.000MB", "Vir Free :   0MB",
          "HD Free :   0MB"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ReportCreate("report.txt"), 1);
        MachineFacts machine;
        machine.os = "Linux 6.1.0-18-amd64 x86_64";
        machine.cpu.strVendor = "GenuineIntel";
        machine.cpu.strBrand = "Core";
        machine.cpu.dClockHz = 2.4999e9;
        machine.memory = c.memory;
        machine.diskFree = c.diskFree;
        ASSERT_EQ(ReportSystem(machine), 1);
        std::vector<std::string> expected = {"OS : Linux 6.1.0-18-amd64 x86_64",
                                             "CPU : GenuineIntel Core 2499"};
        expected.insert(expected.end(), c.figures.begin(), c.figures.end());
        EXPECT_EQ(reportLines(), expected) << c.diskFree;
    }
}

TEST_F(RunReport, TheDisplaySectionTellsTheModeAndDepth)
{
    struct Case {
        int windowed, bpp;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1, 32, {"Mode : Window", "Bpp : 32"}},
        {0, 8, {"Mode : Fullscreen", "Bpp : 8"}},
        {0, 16, {"Mode : Fullscreen", "Bpp : 16"}},
    };
    const auto savedWindowed = g_DDWindowed;
    const auto savedBpp = g_DDBpp;
    for (const auto& c : cases) {
        ASSERT_EQ(ReportCreate("report.txt"), 1);
        g_DDWindowed = c.windowed;
        g_DDBpp = c.bpp;
        EXPECT_EQ(ReportDisplay(), 1);
        EXPECT_EQ(reportLines(), c.lines);
    }
    g_DDWindowed = savedWindowed;
    g_DDBpp = savedBpp;
}

TEST_F(RunReport, ReportBoxWritesTheLineAndShowsItInAnErrorBox)
{
    BoxRecorder recorder;
    EXPECT_EQ(ReportBox(Sjis("%s のロードに失敗！"), "data\\WorldMap.dat"), 1);
    EXPECT_EQ(reportLines(), std::vector<std::string>{"data\\WorldMap.dat のロードに失敗！"});
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].textUtf8(), "data\\WorldMap.dat のロードに失敗！");
    EXPECT_EQ(recorder.boxes[0].captionUtf8(), "エラー");
    EXPECT_EQ(recorder.boxes[0].type, MB_OK);
}

TEST_F(RunReport, ReportBoxDoesNothingAtAllWhenTheReportCannotBeOpened)
{
    BoxRecorder recorder;
    std::filesystem::remove(dir_ / "report.txt");
    EXPECT_EQ(ReportBox("%s", "nobody sees this"), 0);
    EXPECT_TRUE(recorder.boxes.empty());
}

// An error that recurs every frame fills the report up to its bound, then
// one line tells that the rest are left out; a box's line is still written
// and its box shown, and a new report starts counting again.
TEST_F(RunReport, AFloodOfErrorsStopsAtTheBoundWithOneLineSayingSo)
{
    BoxRecorder recorder;
    for (int i = 0; i < kReportErrorLines / 2; ++i)
        ASSERT_EQ(Report("err V[%d] ( 0 , 24 )", 2), 1);
    for (int i = kReportErrorLines / 2; i < kReportErrorLines; ++i)
        ASSERT_EQ(ReportLog("err V[%d] ( 0 , 24 )", 3), 1);
    EXPECT_EQ(Report("one too many"), 0);
    EXPECT_EQ(ReportLog("and another"), 0);
    EXPECT_EQ(ReportBox("%s", "a box still shows"), 1);
    EXPECT_EQ(recorder.boxes.size(), 1u);
    std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kReportErrorLines) + 2);
    EXPECT_EQ(lines[0], "err V[2] ( 0 , 24 )");
    EXPECT_EQ(lines[kReportErrorLines - 1], "err V[3] ( 0 , 24 )");
    EXPECT_EQ(lines[kReportErrorLines], "further errors of this run are left out of the report");
    EXPECT_EQ(lines.back(), "a box still shows");

    ASSERT_EQ(ReportCreate("report.txt"), 1);
    EXPECT_EQ(Report("counted anew"), 1);
    EXPECT_EQ(reportLines(), std::vector<std::string>{"counted anew"});
}

// The real figure, once: more than nothing and no more than the disk holds.
TEST(Environment, DiskFreeIsAPlausibleFigureAndZeroWhenUnknown)
{
    const std::uint64_t free = GetDiskFreeBytes(nullptr);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, std::filesystem::space(".").capacity);
    EXPECT_EQ(GetDiskFreeBytes("no\\such\\folder"), 0u);
}

// The bytes of the address space that the process has mapped, as the
// kernel counts them against its limit: a sanitizer's shadow among them.
std::uint64_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// The free figure is the total less what is mapped while it is asked.
void ExpectTheRestIsFree(const MemoryStatus& memory, std::uint64_t mappedBefore,
                         std::uint64_t mappedAfter)
{
    constexpr std::uint64_t kSlack = std::uint64_t{64} << 20; // what the asking maps
    const std::uint64_t least = std::min(mappedBefore, mappedAfter);
    const std::uint64_t most = std::max(mappedBefore, mappedAfter);
    ASSERT_GT(memory.totalVirtual, most + kSlack);
    EXPECT_GE(memory.availVirtual, memory.totalVirtual - most - kSlack);
    EXPECT_LE(memory.availVirtual, memory.totalVirtual - least + kSlack);
    EXPECT_LT(memory.availVirtual, memory.totalVirtual);
}

TEST(Environment, TheVirtualFiguresAreTheAddressSpaceAndWhatIsNotMappedYet)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    if (saved.rlim_cur == RLIM_INFINITY) {
        // At least the 4 GiB of a 32-bit program, and a power of two.
        const std::uint64_t before = MappedBytes();
        MemoryStatus memory;
        GetMemoryStatus(memory);
        const std::uint64_t after = MappedBytes();
        EXPECT_GT(memory.totalVirtual, std::uint64_t{1} << 32);
        EXPECT_TRUE(std::has_single_bit(memory.totalVirtual)) << memory.totalVirtual;
        ExpectTheRestIsFree(memory, before, after);
    }
    // A limit of the program's address space is its total: 64 TiB and a
    // page above what the program has mapped, which in a sanitized build
    // may be far more than the whole of a player's (ThreadSanitizer's
    // shadow alone is about 124 TiB).
    const std::uint64_t before = MappedBytes();
    ASSERT_GT(before, 0u);
    const std::uint64_t limit = std::bit_ceil(before) + (std::uint64_t{64} << 40) + 4096;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limit)
        GTEST_SKIP() << "the hard limit is below the given one";
    rlimit given = saved;
    given.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &given), 0);
    MemoryStatus memory;
    GetMemoryStatus(memory);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    const std::uint64_t after = MappedBytes();
    EXPECT_EQ(memory.totalVirtual, limit);
    ExpectTheRestIsFree(memory, before, after);
}

TEST(Environment, TheDisplayDriverVersionCannotBeRead)
{
    EXPECT_EQ(GetDDIVersion(), 99999);
}

} // namespace
