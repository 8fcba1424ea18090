#pragma once
// Objects of a kind that changed since the hit checks last looked at them,
// each listed once, so that a new look costs what the changed objects cost
// and not what the whole crowd does. An object keeps the serial of the
// last list it joined (MarkOf): it joins a list once. Each is listed with its
// number, by which a reader tells whether it is still in play before it
// reads it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <class T, auto MarkOf, std::size_t MaxListed> class cChangeList {
public:
    struct Entry {
        T* object = nullptr;
        std::int32_t number = 0;
    };
    // The most objects listed: past it the list stops, and the next look
    // reads every object.
    static constexpr std::size_t kMaxListed = MaxListed;

    // An object changed: it is listed unless it already is.
    void Note(T& object)
    {
        if (object.*MarkOf == m_Mark) return;
        object.*MarkOf = m_Mark;
        if (m_Listed.size() < kMaxListed)
            m_Listed.push_back({&object, object.m_ObjNo});
        else
            m_Overflowed = true;
    }
    // Whether the list holds every object that changed since Restart.
    bool Complete() const { return !m_Overflowed; }
    // The objects listed since Restart. An object removed since stays
    // listed: it is not to be read then.
    std::span<const Entry> Listed() const { return m_Listed; }
    // The list's serial: a look that restarted it knows by this that no
    // other took its changes since.
    std::uint64_t Mark() const { return m_Mark; }
    // A new list, as the checks look again. No object is marked for it yet.
    void Restart()
    {
        m_Listed.clear();
        m_Overflowed = false;
        ++m_Mark;
    }

private:
    std::vector<Entry> m_Listed;
    std::uint64_t m_Mark = 1;
    bool m_Overflowed = false;
};
