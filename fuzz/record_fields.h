#pragma once
// What the records of a fuzzed game share, visited the same way by the
// decoder and the encoder (field_bytes.h): texts made of words of the code
// language or of messages, flags, lists of records, lists of plain values,
// and the counts of the database tables that references point into.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "data/ed_database.h"

namespace fuzzgame {

// The text of a command, made of words of the code language or of a message.
enum class TextKind { kCode, kMessage, kName, kPicture };

constexpr std::uint8_t kRawText = 224;

const char* const kCodeWords[] = {
    "v1",    "v2",          "v8",          "hp",        "sp",      "mhp",  "msp",   "cid",
    "z",     "mark",        "sight",       "power",     "imp",     "def",  "impd",  "stop",
    "getsc", "time",        "scrlx",       "scrly",     "score",   "life", "my.",   "tg.",
    "pl.",   "sys.",        "S0",          "S1",        "S254",    "S255", "C0",    "C1",
    "C255",  "C256",        "C-1",         "0",         "1",       "-1",   "7",     "100",
    "999999", "2147483647", "-2147483648", "99999999999", "=",     "+",    "-",     "*",
    "/",     "%",           "(",           ")",         "rand(",   ",",    "rand(1, 6)",
    "((((",  "))))",        "hp = hp + 1", "v1 = v1 * 1000000",
};

// Pictures of the bundled game's folder, and names of none.
const char* const kPictureNames[] = {
    "bmp\\back\\Dusk.bmp", "bmp\\back\\Meadow.bmp", "bmp\\Block.bmp", "BMP\\TITLE.BMP",
    "bmp\\Item_Mini.bmp",   "bmp\\missing.bmp",      "",
};

const char* const kMessageWords[] = {
    "A", "Hello", "\n", "  ", "#1C.", "#2S_3PZ.", "#255C_9.", "#0.", "#999999S.", "#", "_",
    "#7C_P", "\\", "\x82", "\x82\xa0", "\x81\x40", "WWWWWWWWWWWWWWWW",
};

template <class V> void Text(V& v, std::string& text, TextKind kind)
{
    const std::uint8_t mode = v.Select(kRawText);
    if (mode >= kRawText) {
        v.RawText(text, 600);
        return;
    }
    if constexpr (V::kDecoding) {
        text.clear();
        if (kind == TextKind::kPicture) {
            text = kPictureNames[mode % std::size(kPictureNames)];
            return;
        }
        const int n = mode % 24;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t w = v.Byte();
            if (kind == TextKind::kCode)
                text += kCodeWords[w % std::size(kCodeWords)];
            else if (kind == TextKind::kMessage)
                text += Sjis(kMessageWords[w % std::size(kMessageWords)]);
            else
                text += static_cast<char>('a' + w % 26);
            if (w & 0x80) text += ' ';
        }
    }
}

template <class V> void Flag(V& v, std::uint8_t& value)
{
    v.Field(value, 0, 1);
}

template <class V> void Flag(V& v, std::int8_t& value)
{
    v.Field(value, 0, 1);
}

template <class V> void Flag(V& v, std::int32_t& value)
{
    v.Field(value, 0, 1);
}

// A list of records: its count, then each element (a new one made from
// `fresh` when decoding).
template <class V, class T, class F>
void List(V& v, std::vector<T>& list, int small, int most, const T& fresh, F each)
{
    const int n = v.Count(list.size(), small, most);
    if constexpr (V::kDecoding)
        list.assign(static_cast<std::size_t>(n), fresh);
    else
        list.resize(static_cast<std::size_t>(n), fresh);
    for (T& element : list)
        each(element);
}

// A list of plain values that mostly has its usual length.
template <class V, class T, class A>
void Values(V& v, std::vector<T, A>& list, int usual, int most, long long lo, long long hi)
{
    list.resize(static_cast<std::size_t>(v.Length(list.size(), usual, most)));
    for (T& value : list)
        v.Field(value, lo, hi);
}

// Counts of the tables that references point into.
struct Tables {
    long long anime, animeSet, charaExc, sword, effect, charaEffect, scrEffect, picture, sound,
        bgm;
};

inline Tables DatabaseTables()
{
    auto last = [](std::size_t n) { return std::max<long long>(static_cast<long long>(n) - 1, 0); };
    const cEdDatabase& d = g_Database;
    return {last(d.Anime.size()),      last(d.AnimeSet.size()),    last(d.Bmp_CharaExc.size()),
            last(d.SwordType.size()),  last(d.Effect.size()),      last(d.CharaEffect.size()),
            last(d.ScrEffect.size()),  last(d.Picture.size()),     last(d.Sound.size()),
            last(d.Bgm.size())};
}

} // namespace fuzzgame
