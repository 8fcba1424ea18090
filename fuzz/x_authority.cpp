// The X authority file's entries: each one read is written back to the
// same bytes, and together they are the start of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/x_authority.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string written;
    for (const plat::detail::XAuthEntry& entry : plat::detail::parseXAuthority(bytes))
        written += plat::detail::xAuthEntryBytes(entry);
    if (bytes.substr(0, written.size()) != written) std::abort();
    return 0;
}
