#include "core/report.h"

#include "core/display_facts.h"
#include "core/environment.h"
#include "core/err_log.h"
#include "core/format.h"
#include "core/message_box.h"
#include "platform/path_resolver.h"
#include "platform/prepared_line.h"
#include "platform/test_hook.h"
#include "platform/text_encoding.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Plain storage, so that the report stays usable while other globals are
// destroyed at exit. The path is kept as resolved when the report was made.
char g_ReportFile[4096] = {};
std::mutex g_ReportMutex; // one line (or one section) at a time, whole
// The lines of Report and ReportLog since the report was made; it stops
// growing a little past the bound.
std::atomic<int> g_ErrorLines{0};

// Never destroyed, as the report stays usable at exit.
plat::detail::TestHook<void()>& WriteHook()
{
    static auto& hook = *new plat::detail::TestHook<void()>;
    return hook;
}

// Opens the report for appending; null when it cannot be opened. The end of
// the process appends its line without the report's lock: each write goes
// to the file's end as it is at that moment, never over that line.
std::FILE* OpenReport()
{
    if (g_ReportFile[0] == '\0') return nullptr;
    std::FILE* out = plat::openToAppend(g_ReportFile);
    if (out) {
        if (const auto hook = WriteHook().get()) (*hook)();
    }
    return out;
}

// Appends one already formatted line, in UTF-8 for the people who read the
// file (the game's texts are Shift-JIS), in one write; false when the
// report cannot be opened.
bool AppendLine(const std::string& text)
{
    const std::string line = plat::sjisToUtf8(text) + '\n';
    std::lock_guard lock(g_ReportMutex);
    std::FILE* out = OpenReport();
    if (!out) return false;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
    return true;
}

// Whether one more line of Report or ReportLog may be written; the first
// one refused writes the line that tells so instead.
bool TakeErrorLine()
{
    if (g_ErrorLines.load() > kReportErrorLines) return false;
    const int taken = g_ErrorLines.fetch_add(1);
    if (taken < kReportErrorLines) return true;
    if (taken == kReportErrorLines)
        AppendLine("further errors of this run are left out of the report");
    return false;
}

std::string FormatArgs(const char* format, va_list args)
{
    std::string text;
    FormatStrV(text, format, args);
    return text;
}

constexpr double kMiB = 1048576.0;

// The machine as the system tells it now.
MachineFacts ReadMachineFacts()
{
    MachineFacts machine;
    machine.os = GetOSName();
    GetCpuInfo(machine.cpu);
    GetMemoryStatus(machine.memory);
    machine.diskFree = GetDiskFreeBytes(nullptr);
    return machine;
}

} // namespace

int ReportCreate(const char* path)
{
    const auto file = plat::resolveForCreate(path ? path : "");
    if (!file) return 0;
    const std::string native = file->string();
    if (native.size() >= sizeof g_ReportFile) return 0;
    std::lock_guard lock(g_ReportMutex);
    std::FILE* out = std::fopen(native.c_str(), "w");
    if (!out) return 0;
    std::fclose(out);
    std::memcpy(g_ReportFile, native.c_str(), native.size() + 1);
    g_ErrorLines = 0;
    return 1;
}

const char* ReportFile()
{
    return g_ReportFile;
}

void SetReportWriteHook(std::function<void()> hook)
{
    WriteHook().set(std::move(hook));
}

int Report(const char* format, ...)
{
    if (!TakeErrorLine()) return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatArgs(format, args);
    va_end(args);
    return AppendLine(text) ? 1 : 0;
}

int ReportLog(const char* format, ...)
{
    if (!TakeErrorLine()) return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatArgs(format, args);
    va_end(args);
    if (!AppendLine(text)) return 0;
    ErrLog(text.c_str());
    return 1;
}

int ReportBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatArgs(format, args);
    va_end(args);
    if (!AppendLine(text)) return 0;
    ErrLog(text.c_str());
    // The line is written and the file closed before the box shows: a
    // modal box must not hold up the lines of other threads.
    ErrBox(text.c_str());
    return 1;
}

int ReportSystem(const MachineFacts& machine)
{
    const CpuInfo& cpu = machine.cpu;
    const MemoryStatus& memory = machine.memory;
    std::lock_guard lock(g_ReportMutex);
    std::FILE* out = OpenReport();
    if (!out) return 0;
    std::fprintf(out, "OS : %s\n", machine.os.c_str());
    std::fprintf(out, "CPU : %s %s %d\n", cpu.strVendor.c_str(), cpu.strBrand.c_str(),
                 static_cast<int>(cpu.dClockHz * 1e-6));
    std::fprintf(out, "Mem Total : %.3fMB\n", static_cast<double>(memory.totalPhys) / kMiB);
    std::fprintf(out, "Mem Free : %3.fMB\n", static_cast<double>(memory.availPhys) / kMiB);
    // Lines of figures this system cannot tell are left out.
    if (memory.totalVirtual != 0) {
        std::fprintf(out, "Vir Total : %.3fMB\n", static_cast<double>(memory.totalVirtual) / kMiB);
        std::fprintf(out, "Vir Free : %3.fMB\n", static_cast<double>(memory.availVirtual) / kMiB);
    }
    std::fprintf(out, "HD Free : %3.fMB\n", static_cast<double>(machine.diskFree) / kMiB);
    std::fclose(out);
    return 1;
}

int ReportSystem()
{
    return ReportSystem(ReadMachineFacts());
}

int ReportDisplay()
{
    std::lock_guard lock(g_ReportMutex);
    std::FILE* out = OpenReport();
    if (!out) return 0;
    std::fputs(g_DDWindowed ? "Mode : Window\n" : "Mode : Fullscreen\n", out);
    std::fprintf(out, "Bpp : %d\n", static_cast<int>(g_DDBpp));
    // Both back ends draw in memory: there is no video memory, monitor
    // frequency or driver to describe here.
    std::fclose(out);
    return 1;
}
