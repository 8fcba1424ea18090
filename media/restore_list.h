#pragma once
// The surfaces that own a texture, in the order they were listed: the
// recovery after a lost device makes them again in that order. A surface
// leaves from its place at once, without a search, leaving a hole that
// walks step over; the holes are closed up as a surface enters once they
// outnumber the entries. Each surface keeps the number of its entries and
// the place of its last one: a surface listed again while listed is in the
// list twice and leaves from both places (that rare case by a walk).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/slots_with_holes.h"

struct DDSURFACEDATA;

class cRestoreList {
public:
    // Walks the entries in order, stepping over the holes.
    using Iterator = cHoleSkippingIterator<DDSURFACEDATA>;

    Iterator begin() const { return Iterator::Begin(m_Slots); }
    Iterator end() const { return Iterator::End(m_Slots); }
    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    // The last entry (the list is not empty).
    DDSURFACEDATA* back() const { return m_Slots.back(); }
    // The entries in order, for a walk during which surfaces may enter or
    // leave.
    std::vector<DDSURFACEDATA*> Listed() const;

    // Enters a surface at the end.
    void push_back(DDSURFACEDATA* surface);
    // Takes every entry of the surface out.
    void Remove(DDSURFACEDATA* surface);
    // The entries of one surface now stand for another, not listed, into
    // which it moved.
    void Repoint(DDSURFACEDATA* from, DDSURFACEDATA* to);
    // Forgets every entry.
    void clear();
    // The entries stepped over by searches for a surface listed twice (the
    // work beyond one step for each surface that enters, moves or leaves).
    std::int64_t Searched() const { return m_Searched; }

private:
    std::vector<DDSURFACEDATA*> m_Slots;
    std::size_t m_Count = 0;
    std::int64_t m_Searched = 0;
};
