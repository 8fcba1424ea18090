#pragma once
// The bytes the program's heap holds at this moment: a test compares it
// before and after making objects to see what they cost. Counted by the
// sanitizer's allocator in a build with AddressSanitizer or
// ThreadSanitizer (which take the heap from the C library's), by the C
// library's allocator otherwise.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RT_HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RT_HEAP_OF_SANITIZER 1
#endif
#endif

#if defined(RT_HEAP_OF_SANITIZER) && __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#elif defined(RT_HEAP_OF_SANITIZER)
// gcc's sanitizers have the call without the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace test {

inline std::size_t HeapInUse()
{
#if defined(RT_HEAP_OF_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace test
