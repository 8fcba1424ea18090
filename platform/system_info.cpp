/*
 * Gathers facts about the machine and this process from what the kernel reports: uname for the
 * system names, the first processor block of /proc/cpuinfo (with cpufreq as a fallback for the
 * clock), /proc/meminfo, /proc/self/status with getrlimit or /proc/self/maps for the address
 * space, and statvfs for a disk. The /proc readers share the same helpers: splitField cuts each
 * line at its first colon and trims both halves, and a number that fails to parse becomes 0. A
 * missing file or field therefore leaves the struct's default instead of failing.
 */
#include "platform/system_info.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <fstream>
#include <string_view>

namespace plat {
namespace {

// The front cut drops only spaces and tabs, while the back cut also drops CR and LF; an all-blank
// view returns empty, and otherwise last is found at or after first.
std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits "key : value" lines of the /proc files.
bool splitField(const std::string& line, std::string_view& key, std::string_view& value)
{
    const auto colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(std::string_view(line).substr(0, colon));
    value = trim(std::string_view(line).substr(colon + 1));
    return true;
}

// Matches whole space-separated words, so "sse" is not found inside "sse2"; doubled spaces give
// empty tokens, which never equal a non-empty word.
bool hasWord(std::string_view words, std::string_view word)
{
    std::size_t pos = 0;
    while (pos < words.size()) {
        const auto end = words.find(' ', pos);
        const auto token = words.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (token == word) return true;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return false;
}

// from_chars stops at the first character it cannot use, so trailing text is ignored; a value that
// does not start as a number gives 0.
double parseDouble(std::string_view text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// from_chars reads only the leading digits, so "16318156 kB" gives 16318156 * 1024 bytes; text
// without leading digits gives 0.
std::uint64_t parseKiB(std::string_view text)
{
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value * 1024 : 0;
}

} // namespace

OsInfo osInfo()
{
    OsInfo info;
    utsname names{};
    if (uname(&names) == 0) {
        info.name = names.sysname;
        info.release = names.release;
        info.version = names.version;
        info.machine = names.machine;
    }
    return info;
}

CpuInfoText cpuInfo()
{
    CpuInfoText info;
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    bool seenFirst = false;
    // Only the first processor's block: all of them are the same model.
    while (std::getline(in, line)) {
        std::string_view key, value;
        if (!splitField(line, key, value)) {
            // A blank line after at least one field ends the first processor's block; lines
            // without a colon before that are skipped.
            if (seenFirst && trim(line).empty()) break;
            continue;
        }
        seenFirst = true;
        if (key == "vendor_id") {
            info.vendor = value;
        } else if (key == "model name") {
            info.brand = value;
        } else if (key == "cpu MHz") {
            info.hz = parseDouble(value) * 1e6;
        } else if (key == "flags") {
            info.mmx = hasWord(value, "mmx");
            info.sse = hasWord(value, "sse");
            info.sse2 = hasWord(value, "sse2");
            info.amd3dNow = hasWord(value, "3dnow");
            info.amd3dNowExt = hasWord(value, "3dnowext");
        }
    }
    // hz stays 0 when "cpu MHz" is absent or unparsable; cpuinfo_max_freq holds kHz, so 3600000
    // becomes 3.6e9 Hz.
    if (info.hz == 0) {
        // Processors that do not list their clock there give it in kHz.
        std::ifstream freq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        double khz = 0;
        if (freq >> khz) info.hz = khz * 1e3;
    }
    return info;
}

MemoryInfo memoryInfo()
{
    MemoryInfo info;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view key, value;
        if (!splitField(line, key, value)) continue;
        if (key == "MemTotal")
            info.totalBytes = parseKiB(value);
        else if (key == "MemAvailable")
            info.availableBytes = parseKiB(value);
    }
    return info;
}

std::optional<AddressSpace> addressSpace()
{
    AddressSpace space;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::string_view key, value;
        if (splitField(line, key, value) && key == "VmSize") space.mappedBytes = parseKiB(value);
    }
    rlimit limit{};
    // A finite soft limit on the address space is taken as the total as it stands.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        space.totalBytes = limit.rlim_cur;
    } else {
        // The user part ends at a power of two, and the stack lies near its
        // end; what lies in the upper half of the addresses is the kernel's.
        std::ifstream maps("/proc/self/maps");
        constexpr std::uint64_t kKernelHalf = std::uint64_t{1} << 63;
        std::uint64_t highest = 0;
        while (std::getline(maps, line)) {
            const auto dash = line.find('-');
            const auto gap = line.find(' ');
            // Each maps line starts "start-end " in hex; a line whose first space comes before its
            // dash is not such a range and is skipped.
            if (dash == std::string::npos || gap == std::string::npos || gap < dash) continue;
            std::uint64_t start = 0, end = 0;
            const char* text = line.data();
            if (std::from_chars(text, text + dash, start, 16).ec != std::errc() ||
                std::from_chars(text + dash + 1, text + gap, end, 16).ec != std::errc())
                continue;
            // Only ranges lying wholly below 2^63 count. For example, a stack ending at
            // 0x7ffd00000000 gives bit_ceil 0x800000000000, which is 128 TiB.
            if (start < kKernelHalf && end <= kKernelHalf) highest = std::max(highest, end);
        }
        space.totalBytes = highest ? std::bit_ceil(highest) : 0;
    }
    // Either figure left at 0 (no VmSize line, or no range read) makes the whole answer empty.
    if (space.totalBytes == 0 || space.mappedBytes == 0) return std::nullopt;
    return space;
}

std::optional<std::uint64_t> diskFreeBytes(const std::filesystem::path& folder)
{
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

} // namespace plat
