#pragma once
// Spots: objects whose boxes are the same, bit for bit, and of one kind
// stand on one spot, so that a question about a place meets a crowd piled
// on one point once. The spots are numbered in the order they are made,
// and each holds its box, its kind and what its owner keeps of it (Info,
// made by default with the spot). A spot closed stands for its box no
// more: its number stays taken, and the next box like it makes a new spot.
// The spots are found by their boxes in a hash table (world/open_table.h).

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "world/geometry.h"
#include "world/open_table.h"

// Whether two boxes are the same bit for bit (as two boxes on one spot are).
inline bool SameBits(const DRect& a, const DRect& b)
{
    return std::memcmp(&a, &b, sizeof(DRect)) == 0;
}
// The hash of a box of a kind, by the bits of its edges.
inline std::uint64_t SpotHash(const DRect& box, int kind)
{
    std::uint64_t h = static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15ull;
    for (const double v : {box.x1, box.y1, box.x2, box.y2}) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}

template <class Info> class cBoxSpots {
public:
    struct Spot {
        DRect box;
        int kind = 0;
        Info info{};
    };

    // The spot of a box of a kind: the one made for it (second: false), or a
    // new one after the others (second: true).
    std::pair<int, bool> Enter(const DRect& box, int kind = 0)
    {
        const Key key{&box, kind, Hash32(box, kind), m_Spots.data()};
        const auto [slot, added] = m_Table.Insert(key);
        if (!added) return {slot->spot, false};
        *slot = {key.hash, static_cast<int>(m_Spots.size())};
        m_Spots.push_back({box, kind});
        return {slot->spot, true};
    }
    // The spot stands for its box no more.
    void Close(int spot)
    {
        const Spot& closing = m_Spots[static_cast<std::size_t>(spot)];
        const Key key{&closing.box, closing.kind, Hash32(closing.box, closing.kind),
                      m_Spots.data()};
        if (Slot* slot = m_Table.Find(key); slot && slot->spot == spot) m_Table.Erase(*slot);
    }
    Spot& operator[](int spot) { return m_Spots[static_cast<std::size_t>(spot)]; }
    const Spot& operator[](int spot) const { return m_Spots[static_cast<std::size_t>(spot)]; }
    int size() const { return static_cast<int>(m_Spots.size()); }
    auto begin() { return m_Spots.begin(); }
    auto end() { return m_Spots.end(); }
    // No spots. The table is made the size that as many spots as there
    // were need: the next spots are most often about as many.
    void clear()
    {
        m_Table.Reset(m_Spots.size());
        m_Spots.clear();
    }

private:
    // A spot and the upper half of its hash (the table stays below 2^32
    // slots).
    struct Slot {
        std::uint32_t hash = 0;
        int spot = -1; // -1: a free slot
    };
    struct Key {
        const DRect* box;
        int kind;
        std::uint32_t hash;
        const Spot* spots;
    };
    struct Layout {
        using Slot = cBoxSpots::Slot;
        using Key = cBoxSpots::Key;
        static bool Free(const Slot& slot) { return slot.spot < 0; }
        static bool Holds(const Slot& slot, const Key& key)
        {
            if (slot.hash != key.hash) return false;
            const Spot& spot = key.spots[static_cast<std::size_t>(slot.spot)];
            return spot.kind == key.kind && SameBits(spot.box, *key.box);
        }
        static std::size_t Home(const Key& key, unsigned bits) { return key.hash >> (32 - bits); }
        static std::size_t HomeOf(const Slot& slot, unsigned bits)
        {
            return slot.hash >> (32 - bits);
        }
    };
    static std::uint32_t Hash32(const DRect& box, int kind)
    {
        return static_cast<std::uint32_t>(SpotHash(box, kind) >> 32);
    }

    std::vector<Spot> m_Spots;
    cOpenTable<Layout> m_Table;
};
