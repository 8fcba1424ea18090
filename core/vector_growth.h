#pragma once
// Growth for vectors that a crowd grows by the thousand in one frame (the
// hit search's columns and cells, the number index): the pages of the new
// room that are about to be written are made present in one request to
// the kernel, instead of faulting in one at a time as the move of the old
// elements and the first writes reach them: on the virtual machine where
// it was measured, a fault cost over ten times as much per page as the
// request. The elements and the room are as reserve and resize would
// leave them.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/memory_pages.h"

// Gives v room for at least room elements, making present the pages of its
// first written elements (those moved over included). Nothing happens when
// v has the room already.
template <class T, class A>
void ReserveMadePresent(std::vector<T, A>& v, std::size_t room, std::size_t written)
{
    if (room <= v.capacity()) return;
    std::vector<T, A> grown(v.get_allocator());
    grown.reserve(room);
    plat::PrefaultPages(grown.data(), std::min(room, std::max(written, v.size())) * sizeof(T));
    grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(grown);
}

// v.resize(n), growing as resize would (at least doubling) with the pages
// of its n elements made present.
template <class T, class A> void ResizeMadePresent(std::vector<T, A>& v, std::size_t n)
{
    if (n > v.capacity()) ReserveMadePresent(v, std::max(n, 2 * v.size()), n);
    v.resize(n);
}

// ResizeMadePresent of each vector to n: the columns of one table.
template <class... V> void ResizeEachMadePresent(std::size_t n, V&... vectors)
{
    (ResizeMadePresent(vectors, n), ...);
}
