#pragma once
// Checked element access for every vector and fixed array of the game.
//
// An index out of range never stops the program on the spot: the access
// writes one line to the run report ("err V[index] ( count , element size )"),
// asks the main window to close (the program then ends in order) and hands
// back a usable element so the current frame can finish: element 0, or for
// an empty vector a default element kept for the purpose (one per element
// type, made at its first use and handed out again with whatever changes
// callers made to it).
// Nothing outside the container is ever read or written.

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

// Writes the failure line made from the format ("err V[%d] ( %d , %d )") to
// the error log and the run report.
void LogBadIndex(const char* format, int index, std::size_t count, std::size_t elementSize);
// LogBadIndex, then WM_CLOSE to the main window.
void ReportBadIndex(const char* format, int index, std::size_t count, std::size_t elementSize);

// The element handed out by failed accesses that have no element 0 to give.
template <class T> T& FallbackElement()
{
    // Never destroyed: a thread may use it while the process exits.
    static T& element = *new T{};
    return element;
}

// Element i of the `count` elements at `data`, checked as above.
template <class T> T& ElementAt(T* data, std::size_t count, int i)
{
    if (i >= 0 && static_cast<std::size_t>(i) < count) return data[static_cast<std::size_t>(i)];
    ReportBadIndex("err V[%d] ( %d , %d )", i, count, sizeof(T));
    return count == 0 ? FallbackElement<std::remove_const_t<T>>() : data[0];
}

template <class T, class A> T& VecAt(std::vector<T, A>& v, int i)
{
    return ElementAt(v.data(), v.size(), i);
}

template <class T, class A> const T& VecAt(const std::vector<T, A>& v, int i)
{
    return ElementAt(v.data(), v.size(), i);
}

template <class T, std::size_t N> T& VecAt(std::array<T, N>& a, int i)
{
    return ElementAt(a.data(), N, i);
}

template <class T, std::size_t N> const T& VecAt(const std::array<T, N>& a, int i)
{
    return ElementAt(a.data(), N, i);
}
