#pragma once
// A run of bytes asked for ahead of a walk over objects that lie
// scattered (core/ask_ahead.h tells why). A prefetch never faults and
// changes nothing but the caches.

// Asks for the cache lines from the byte at `first` to that at `last`.
inline void PrefetchBytes(const void* first, const void* last)
{
    const char* const end = static_cast<const char*>(last);
    for (const char* p = static_cast<const char*>(first); p < end; p += 64)
        __builtin_prefetch(p);
    __builtin_prefetch(end);
}
