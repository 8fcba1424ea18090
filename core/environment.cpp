/*
 * Copies what the plat layer reports about the system, processor, memory and disk into the
 * program's own records, and turns figures it cannot give into empty text or 0.
 */
#include "core/environment.h"

#include "platform/path_resolver.h"
#include "platform/system_info.h"

namespace {

constexpr int kDdiUnknown = 99999;

} // namespace

std::string GetOSName()
{
    const auto os = plat::osInfo();
    std::string name = os.name;
    // Joins the non-empty parts with one space between them, with no leading space when os.name is
    // empty: an empty name with release "6.1" gives "6.1".
    for (const std::string* part : {&os.release, &os.version, &os.machine}) {
        if (part->empty()) continue;
        if (!name.empty()) name += ' ';
        name += *part;
    }
    return name;
}

void GetCpuInfo(CpuInfo& info)
{
    const auto cpu = plat::cpuInfo();
    info.strBrand = cpu.brand;
    info.strVendor = cpu.vendor;
    info.bMMX = cpu.mmx;
    info.bSSE = cpu.sse;
    info.bSSE2 = cpu.sse2;
    info.b3DNow = cpu.amd3dNow;
    info.b3DNowExt = cpu.amd3dNowExt;
    info.dClockHz = cpu.hz;
}

void GetMemoryStatus(MemoryStatus& status)
{
    const auto memory = plat::memoryInfo();
    status.totalPhys = memory.totalBytes;
    status.availPhys = memory.availableBytes;
    status.totalVirtual = 0;
    status.availVirtual = 0;
    if (const auto space = plat::addressSpace()) {
        status.totalVirtual = space->totalBytes;
        // If mapped bytes reach the total, free becomes 0 instead of a wrapped unsigned
        // difference.
        status.availVirtual =
            space->mappedBytes < space->totalBytes ? space->totalBytes - space->mappedBytes : 0;
    }
}

std::uint64_t GetDiskFreeBytes(const char* folder)
{
    // A null folder means the current folder; an unresolvable folder or an unreadable disk gives
    // 0.
    std::optional<std::filesystem::path> where = std::filesystem::path(".");
    if (folder) where = plat::resolveExisting(folder);
    if (!where) return 0;
    return plat::diskFreeBytes(*where).value_or(0);
}

int GetDDIVersion()
{
    return kDdiUnknown;
}
