#pragma once
// Memory about to be written in full: its pages made present at once, which
// costs the kernel far less than a fault at the first write to each page (a
// crowd of new objects made in one frame writes thousands of them).

#include <cstddef>

namespace plat {

// Makes the whole pages within [begin, begin + bytes) present and writable,
// as the first write to each would, and leaves their contents as they are.
// False where the kernel cannot: nothing happens then, and the first writes
// fault as usual.
bool PrefaultPages(void* begin, std::size_t bytes) noexcept;

} // namespace plat
