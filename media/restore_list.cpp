/*
 * Keeps m_Slots, m_Count and each surface's restoreEntries and restoreSlot in step. When a surface
 * has exactly one entry at its recorded slot, a method takes the one-step path; otherwise it does
 * a full scan, which is added to m_Searched.
 */
#include "media/restore_list.h"

#include "media/dd_surface.h"

std::vector<DDSURFACEDATA*> cRestoreList::Listed() const
{
    return {begin(), end()};
}

void cRestoreList::push_back(DDSURFACEDATA* surface)
{
    // Holes are closed before the new slot is taken, and the callback rewrites each moved
    // surface's slot so later one-step removals still land.
    if (HolesOutnumber(m_Slots, m_Count))
        CloseUpHoles(m_Slots, [](DDSURFACEDATA& entry, std::size_t place) {
            entry.restoreSlot = static_cast<int>(place);
        });
    surface->restoreSlot = static_cast<int>(m_Slots.size());
    ++surface->restoreEntries;
    m_Slots.push_back(surface);
    ++m_Count;
}

void cRestoreList::Remove(DDSURFACEDATA* surface)
{
    if (surface->restoreEntries == 0) return;
    if (surface->restoreEntries == 1 && HeldAt(m_Slots, surface->restoreSlot, surface)) {
        m_Slots[static_cast<std::size_t>(surface->restoreSlot)] = nullptr;
        --m_Count;
    } else {
        m_Searched += std::ssize(m_Slots);
        for (DDSURFACEDATA*& entry : m_Slots)
            if (entry == surface) {
                entry = nullptr;
                --m_Count;
            }
    }
    surface->restoreEntries = 0;
    surface->restoreSlot = -1;
    TrimHoles(m_Slots);
}

void cRestoreList::Repoint(DDSURFACEDATA* from, DDSURFACEDATA* to)
{
    if (from->restoreEntries == 0) return;
    if (from->restoreEntries == 1 && HeldAt(m_Slots, from->restoreSlot, from)) {
        m_Slots[static_cast<std::size_t>(from->restoreSlot)] = to;
    } else {
        m_Searched += std::ssize(m_Slots);
        for (DDSURFACEDATA*& entry : m_Slots)
            if (entry == from) entry = to;
    }
    // The count and slot travel with the pointers. The target must not be listed itself, or its
    // own counts would be overwritten.
    to->restoreEntries = from->restoreEntries;
    to->restoreSlot = from->restoreSlot;
    from->restoreEntries = 0;
    from->restoreSlot = -1;
}

void cRestoreList::clear()
{
    for (DDSURFACEDATA* surface : *this) {
        surface->restoreEntries = 0;
        surface->restoreSlot = -1;
    }
    m_Slots.clear();
    m_Count = 0;
}
