// The records of a game visited field by field, in one order for the
// decoder and the encoder. The ranges are the authoring tool's where it has
// one (the status table, the fire pattern and shot movement descriptors,
// the option labels), otherwise a span an author would use.

#include "fuzz/fuzz_game.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/sjis_text.h"
#include "data/command_info.h"
#include "data/ed_database.h"
#include "fuzz/field_bytes.h"
#include "tools/default_game/game_data.h"

namespace fuzzgame {
namespace {

// How deep flows are made within commands within flows (an item's flow
// change installs flows; the loader refuses far deeper ones).
constexpr int kFlowDepth = 2;

// The text of a command, made of words of the code language or of a message.
enum class TextKind { kCode, kMessage, kName, kPicture };

// The threshold Text passes to Select: a mode at or above it reads the text as raw bytes, and any
// lower mode builds the text from the word tables below.
constexpr std::uint8_t kRawText = 224;

// Fragments that code text is built from, each chosen by a byte modulo the table's size (59
// entries). The numbers include the 32-bit limits, a value past them and unbalanced parentheses.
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

// Fragments that message text is built from, each run through Sjis before it is appended and
// chosen by a byte modulo the table's size.
const char* const kMessageWords[] = {
    "A", "Hello", "\n", "  ", "#1C.", "#2S_3PZ.", "#255C_9.", "#0.", "#999999S.", "#", "_",
    "#7C_P", "\\", "\x82", "\x82\xa0", "\x81\x40", "WWWWWWWWWWWWWWWW",
};

// When decoding, a picture text takes one name from kPictureNames. Any other text takes mode % 24
// words, each picked by one byte. Example: mode 50 gives 2 words; a code byte 133 picks
// kCodeWords[133 % 59] = "stop", and because its high bit is set a space follows. A name byte 133
// gives 'a' + 133 % 26 = 'd'. When encoding, only the selector is written unless the mode is raw.
template <class V> void Text(V& v, std::string& text, TextKind kind)
{
    const std::uint8_t mode = v.Select(kRawText);
    if (mode >= kRawText) {
        // The raw form carries the text's own bytes, with 600 as the bound passed to RawText.
        v.RawText(text, 600);
        return;
    }
    if constexpr (V::kDecoding) {
        // Words are appended with +=, so the old text must go first or the decoded words would
        // follow it.
        text.clear();
        if (kind == TextKind::kPicture) {
            // The table has 7 entries, so mode 6 (or 13, 20, ...) gives the empty name.
            text = kPictureNames[mode % std::size(kPictureNames)];
            return;
        }
        // From 0 to 23 words; modes 0, 24, 48, ... give an empty text.
        const int n = mode % 24;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t w = v.Byte();
            if (kind == TextKind::kCode)
                text += kCodeWords[w % std::size(kCodeWords)];
            else if (kind == TextKind::kMessage)
                text += Sjis(kMessageWords[w % std::size(kMessageWords)]);
            else
                text += static_cast<char>('a' + w % 26);
            // The whole byte picks the word and its high bit also adds the space, so the same word
            // may come with or without one.
            if (w & 0x80) text += ' ';
        }
    }
}

// Each Flag overload visits its field with the range 0 to 1, for the three widths the records use.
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
    // Count receives the current size when encoding, with small and most as its other arguments.
    // The visitor then sizes the list to the count it returns.
    const int n = v.Count(list.size(), small, most);
    // Decoding starts every element from a copy of fresh, so no value survives from an earlier
    // record. Encoding keeps the first n elements and cuts the rest, which changes the game to
    // match what is written.
    if constexpr (V::kDecoding)
        list.assign(static_cast<std::size_t>(n), fresh);
    else
        list.resize(static_cast<std::size_t>(n), fresh);
    for (T& element : list)
        each(element);
}

// A list of plain values that mostly has its usual length.
template <class V, class T>
void Values(V& v, std::vector<T>& list, int usual, int most, long long lo, long long hi)
{
    // The length is resized in both directions. Elements added here are value-initialised before
    // their fields are visited.
    list.resize(static_cast<std::size_t>(v.Length(list.size(), usual, most)));
    for (T& value : list)
        v.Field(value, lo, hi);
}

// Counts of the tables that references point into.
struct Tables {
    // Each member holds the highest valid index of its database table, not its size, so each can
    // be used directly as the upper end of a Field range.
    long long anime, animeSet, charaExc, sword, effect, charaEffect, scrEffect, picture, sound,
        bgm;
};

Tables DatabaseTables()
{
    // Gives n - 1, clamped to 0: a table of 5 entries gives 4, and an empty table also gives 0, so
    // references into it can still only be 0.
    auto last = [](std::size_t n) { return std::max<long long>(static_cast<long long>(n) - 1, 0); };
    // The bounds come from g_Database as it stands when the visitor is made. An encoder and a
    // decoder agree on the bytes only if they see the same tables.
    const cEdDatabase& d = g_Database;
    return {last(d.Anime.size()),      last(d.AnimeSet.size()),    last(d.Bmp_CharaExc.size()),
            last(d.SwordType.size()),  last(d.Effect.size()),      last(d.CharaEffect.size()),
            last(d.ScrEffect.size()),  last(d.Picture.size()),     last(d.Sound.size()),
            last(d.Bgm.size())};
}

// The last column (row) of a stage of that many, or 0.
long long LastOf(int count)
{
    // Example: a stage 40 columns wide gives 39; a count of 0 gives 0.
    return std::max<long long>(static_cast<long long>(count) - 1, 0);
}

// Walks every record in one fixed order, with V being either the decoder or the encoder, so both
// read and write the same fields in the same sequence. Reordering any visit changes which bytes
// feed which field.
class Visitor {
public:
    explicit Visitor(const Tables& tables) : m_Tables(tables) {}

    // What the stage's own lists hold, for the references into them.
    int m_Width = 40;
    // m_Width and m_Height bound Position. Stage sets them only after the stage's layers, so every
    // placed object is bounded by the stage's own size.
    int m_Height = 20;
    // Bounds a placed character's carried item. It stays 0 until Stage has visited the placed
    // items, so before that the only value is -1.
    int m_PlacedItems = 0;
    // Bounds the layer parameter of character command kind 33. The common palette is visited
    // before Stage sets this, so its commands see 1 and accept layer 0 to 2.
    int m_Layers = 1;

    template <class V> void Cond(V& v, cEdCond& c)
    {
        v.Field(c.m_Kind, 0, 7);
        v.Field(c.m_LeftKind, 0, 1);
        v.Field(c.m_VarScope, 0, 1);
        v.Field(c.m_Owner, 0, 2);
        v.Field(c.m_Item, 0, 14);
        v.Field(c.m_Index, 0, 20);
        v.Field(c.m_RightKind, 0, 3);
        v.Field(c.m_Value, -100, 200);
        v.Field(c.m_RandMin, -100, 100);
        v.Field(c.m_RandMax, -100, 100);
        v.Field(c.m_RightOwner, 0, 2);
        v.Field(c.m_RightItem, 0, 14);
        v.Field(c.m_RightScope, 0, 1);
        v.Field(c.m_RightIndex, 0, 20);
        v.Field(c.m_Op, 0, 5);
        Flag(v, c.m_Percent);
        v.Field(c.m_Shape, 0, 6);
    }

    template <class V> void Conds(V& v, std::vector<cEdCond>& list)
    {
        cEdCond fresh;
        // Conditions are made from a default cEdCond; 2 and 16 are Count's small and most.
        List(v, list, 2, 16, fresh, [&](cEdCond& c) { Cond(v, c); });
    }

    template <class V> void KeyCond(V& v, cEdKeyCond& k)
    {
        // The key states usually have kKeySlotCount entries and at most 64, each from 0 to 2.
        Values(v, k.m_KeyStates, kKeySlotCount, 64, 0, 2);
        Flag(v, k.m_Relative);
        v.Field(k.m_HoldMin, 0, 60);
        v.Field(k.m_HoldMax, 0, 120);
        Flag(v, k.m_HoldAny);
        v.Field(k.m_Mode, 0, 2);
    }

    template <class V> void Move(V& v, cEdMove& m)
    {
        v.Field(m.m_TargetMode, 0, 2);
        v.Field(m.m_Dir, 0, 12);
        v.Field(m.m_Angle, 0, 359);
        v.Field(m.m_AngleStep, -90, 90);
        Flag(v, m.m_AngleMirror);
        Flag(v, m.m_UseX);
        Flag(v, m.m_UseY);
        v.Field(m.m_TargetX, -20, 20);
        v.Field(m.m_TargetY, -15, 15);
        v.Field(m.m_OffsetX, -64, 64);
        v.Field(m.m_OffsetY, -64, 64);
        v.Field(m.m_CoordMode, 0, 3);
        Flag(v, m.m_StopOnArrival);
        Flag(v, m.m_NoSpeedX);
        Flag(v, m.m_NoSpeedY);
        Flag(v, m.m_MirrorX);
        Flag(v, m.m_MirrorY);
        Flag(v, m.m_TurnReverse);
        Flag(v, m.m_Flag61);
        Flag(v, m.m_KeepFacing);
        v.Field(m.m_CalcMode, 0, 2);
        v.Field(m.m_Speed, -100, 300);
        v.Field(m.m_SpeedStep, -20, 20);
        v.Field(m.m_Distance, -20, 60);
        v.Field(m.m_DistanceStep, -5, 5);
        v.Field(m.m_DistanceUnit, 0, 1);
        v.Field(m.m_Radius, 0, 20);
        v.Field(m.m_RadiusStep, -3, 3);
        Flag(v, m.m_Inertia);
        v.Field(m.m_MaxSpeed, 0, 300);
        // The turn factor is a real and is visited through Real, not Field.
        v.Real(m.m_TurnFactor, 0.0, 4.0);
        Flag(v, m.m_KeepAnime);
    }

    template <class V> void Shot(V& v, cEdShot& s)
    {
        v.Field(s.m_Count, 0, 8);
        // The pattern picks its row of kPatternRanges below, so it must be visited before the
        // three parameters.
        v.Field(s.m_Pattern, 0, kShotPatternCount - 1);
        // The parameters of the pattern's descriptor.
        static constexpr int kPatternRanges[kShotPatternCount][3][2] = {
            {{0, 40}, {0, 0}, {0, 0}}, {{0, 40}, {0, 0}, {0, 0}}, {{0, 180}, {0, 0}, {0, 0}},
            {{0, 40}, {1, 50}, {0, 40}}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 40}, {0, 0}, {0, 0}},
        };
        // The clamp keeps the table index in bounds even if m_Pattern holds a larger value.
        // Example: pattern 3 gives its parameters the ranges 0 to 40, 1 to 50 and 0 to 40, and
        // pattern 4 pins all three to 0.
        const int pattern = std::min<int>(s.m_Pattern, kShotPatternCount - 1);
        for (int i = 0; i < 3; ++i)
            v.Field(s.m_PatternParams[i], kPatternRanges[pattern][i][0],
                    kPatternRanges[pattern][i][1]);
        v.Field(s.m_Dir, 0, 12);
        Flag(v, s.m_Aim);
        v.Field(s.m_Angle, 0, 359);
        v.Field(s.m_AngleStep, -90, 90);
        Flag(v, s.m_AngleMirror);
        v.Field(s.m_AngleRandom, 0, 180);
        Flag(v, s.m_AimMode);
        v.Field(s.m_Repeat, 0, 4);
        v.Field(s.m_OffsetX, -64, 64);
        v.Field(s.m_OffsetXStep, -16, 16);
        v.Field(s.m_OffsetY, -64, 64);
        v.Field(s.m_OffsetYStep, -16, 16);
        Flag(v, s.m_MirrorX);
        Flag(v, s.m_MirrorY);
        v.Field(s.m_Graphic, 0, 119);
        v.Field(s.m_Option1, 0, 3);
        Flag(v, s.m_Invisible);
        Flag(v, s.m_UserGroup);
        v.Field(s.m_GroupNumber, 0, 7);
        v.Field(s.m_Option3, 0, 3);
        v.Field(s.m_Size, 1, 4);
        v.Field(s.m_Option4, 0, 3);
        v.Field(s.m_MoveKind, 0, kShotMoveKindCount - 1);
        // The widest of the movement kinds' descriptors.
        v.Field(s.m_MoveParams[0], 0, 100);
        // Every movement kind's parameters take these widest ranges whatever m_MoveKind is.
        v.Field(s.m_MoveParams[1], 0, 999);
        v.Field(s.m_MoveParams[2], 0, 359);
        Flag(v, s.m_Homing);
        v.Field(s.m_Speed, -100, 300);
        v.Field(s.m_SpeedStep, -20, 20);
        Flag(v, s.m_SecondSpeedOn);
        v.Field(s.m_SecondSpeed, -100, 100);
        v.Field(s.m_SecondSpeedStep, -10, 10);
        v.Field(s.m_MoveTime, 0, 100);
        Flag(v, s.m_MoveTimeOn);
        v.Field(s.m_MoveTimeStep, -10, 10);
        Flag(v, s.m_StopAtEnd);
        Flag(v, s.m_LifeTimeOn);
        v.Field(s.m_LifeTime, 0, 100);
        v.Field(s.m_LifeTimeStep, -10, 10);
        Flag(v, s.m_PassBlocks);
        Flag(v, s.m_Pierce);
        Flag(v, s.m_HitShots);
        v.Field(s.m_Strength, -5, 5);
        v.Field(s.m_Power, -10, 200);
        v.Field(s.m_Option8, 0, 100);
        v.Field(s.m_Impact, 0, 20);
        // m_Effect is bounded by the last index of the effect table.
        v.Field(s.m_Effect, 0, m_Tables.effect);
        v.Field(s.m_ItemPalette, 0, 2);
        v.Field(s.m_ItemIndex, 0, 8);
        v.Field(s.m_BlockMode, 0, 2);
        v.Field(s.m_Option9, 0, 1);
        v.Field(s.m_Option10, 0, 1);
        v.Field(s.m_SummonPalette, 0, 1);
        v.Field(s.m_SummonIndex, 0, 8);
        v.Field(s.m_GroupMode, 0, 2);
        Flag(v, s.m_Option11);
        Flag(v, s.m_FlipFacing);
    }

    // The range of parameter i of a command kind (character kinds; a flow
    // or item kind k from 2 on is character kind k + 15).
    struct Range {
        // An inclusive range, passed as the lo and hi of Field.
        long long lo, hi;
    };
    // A flow or item command (listKind not 0) of kind 1 has its own ranges. Other kinds are
    // shifted by 15: flow kind 4 (a message) becomes 19, the character message kind, and flow kind
    // 21 (code) becomes 36. Kinds not in the switch take the default -20 to 100. The tables are
    // indexed with i modulo their length, so a kind with more parameters than entries reuses the
    // ranges from the start.
    Range ParamRange(int listKind, int kind, int i) const
    {
        if (listKind != 0) {
            if (kind == 1) return i == 0 ? Range{0, 2} : Range{0, 26};
            kind += 15;
        }
        const Tables& t = m_Tables;
        switch (kind) {
        case 9:
            return {0, 5};
        case 10: {
            static constexpr Range r[] = {{0, 2}, {0, 200}, {0, 20}, {0, 200}, {0, 20}};
            return r[i % 5];
        }
        case 16: {
            static constexpr Range r[] = {{0, 5}, {0, 2}, {0, 26}};
            return r[i % 3];
        }
        case 17: {
            static constexpr Range r[] = {{0, 2}, {0, 20}, {0, 1}, {0, 40}, {0, 40}};
            return r[i % 5];
        }
        case 18:
            return {0, 30};
        case 19: {
            static constexpr Range r[] = {{0, 8},  {0, 60}, {0, 40}, {-320, 320}, {-240, 240},
                                          {0, 1},  {0, 2},  {0, 50}, {0, 1},      {0, 1}};
            return r[i % 10];
        }
        case 21: {
            static constexpr Range r[] = {{0, 3}, {0, 7}, {0, 1}, {0, 2}, {0, 1},
                                          {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 99}};
            return r[i % 10];
        }
        case 22: {
            static constexpr Range r[] = {{0, 1},     {0, 1},     {0, 20}, {0, 2},  {0, 14},
                                          {0, 6},     {0, 3},     {-1000, 1000},    {-100, 100},
                                          {-100, 100}, {0, 1},    {0, 20}, {0, 2},  {0, 14},
                                          {0, 1},     {0, 2},     {0, 1},  {0, 1}};
            return r[i % 18];
        }
        case 23: {
            static constexpr Range r[] = {{0, 2}, {0, 6}, {0, 10}};
            return r[i % 3];
        }
        case 24:
            return i == 0 ? Range{0, 1} : Range{0, 8};
        case 25: {
            static constexpr Range r[] = {{0, 4}, {0, 119}, {0, 7}};
            return r[i % 3];
        }
        case 26:
            return {0, t.animeSet};
        case 27:
            return {0, t.anime};
        case 28: {
            // This table and that of kind 31 are not static because their first range depends on
            // this visitor's database tables.
            const Range r[] = {{0, t.effect}, {0, 4},        {0, 20}, {0, 15},
                               {-64, 64},     {-64, 64},     {1, 400}, {0, 1}};
            return r[i % 8];
        }
        case 29:
            return i == 0 ? Range{0, t.charaEffect} : i == 1 ? Range{0, 2} : Range{0, 10};
        case 30:
            return i == 0 ? Range{0, t.scrEffect} : i == 1 ? Range{0, 2} : Range{0, 10};
        case 31: {
            const Range r[] = {{0, t.picture}, {0, 4}, {0, 20}, {0, 15}, {-64, 64}, {-64, 64},
                               {0, 1},         {1, 400}, {0, 2}, {0, 50}, {0, 1}};
            return r[i % 11];
        }
        case 32: {
            static constexpr Range r[] = {{0, 255}, {0, 255}, {0, 255}, {0, 100},
                                          {0, 1},   {0, 30},  {0, 1},   {0, 5}};
            return r[i % 8];
        }
        case 33:
            // The layer index may reach m_Layers + 1. Example: with 4 layers the range is 0 to 5.
            return i == 0 ? Range{0, m_Layers + 1} : Range{0, 2};
        case 34:
            return {0, t.sound};
        case 35:
            return i == 0 ? Range{0, t.bgm} : Range{0, 1};
        default:
            return {-20, 100};
        }
    }

    // Visits one command of list kind listKind (0 for a character's flow commands, 1 for an
    // item's) at the given flow nesting depth.
    template <class V> void Command(V& v, cEdCommand& c, int listKind, int depth)
    {
        // A range of listKind to listKind pins the stored list kind to the list the command is in.
        v.Field(c.m_ListKind, listKind, listKind);
        v.Field(c.m_Kind, 0, listKind == 0 ? kCharaCommandKinds - 1 : kFlowCommandKinds - 1);
        const int kind = c.m_Kind;
        // Code and message commands have different kind numbers in the two lists. Their text is
        // built from code or message words; every other command gets letters.
        const bool code = listKind == 0 ? kind == 36 : kind == 21;
        const bool message = listKind == 0 ? kind == 19 : kind == 4;
        Text(v, c.m_Text, code ? TextKind::kCode : message ? TextKind::kMessage : TextKind::kName);
        v.Field(c.m_Time, 0, 30);
        v.Field(c.m_TimeStep, -5, 5);
        Flag(v, c.m_Parallel);
        v.Field(c.m_Sound, 0, m_Tables.sound);
        Flag(v, c.m_SoundOnScreen);
        v.Field(c.m_Anime, 0, m_Tables.anime);

        // When encoding, the flag comes from whether the part exists. When decoding, Flag
        // overwrites it with the input's choice.
        std::uint8_t hasMove = c.m_Move ? 1 : 0;
        Flag(v, hasMove);
        if (hasMove) {
            // Decoding must create the part before its fields can be written into it.
            if constexpr (V::kDecoding) MakeMovePart(c.m_Move);
            Move(v, *c.m_Move);
        } else {
            // With the flag off, any existing part is dropped, so the command matches the bytes.
            c.m_Move.reset();
        }
        std::uint8_t hasShot = c.m_Shot ? 1 : 0;
        Flag(v, hasShot);
        if (hasShot) {
            if constexpr (V::kDecoding) MakeShotPart(c.m_Shot);
            Shot(v, *c.m_Shot);
            // A sword's movement kind names its sword type.
            if (listKind == 0 && kind == 12) v.Field(c.m_Shot->m_MoveKind, 0, m_Tables.sword);
        } else {
            c.m_Shot.reset();
        }
        // A character's flows are at depth 1, so their commands make nested flows at depth 2.
        // Commands there get no flows, which ends the recursion.
        if (depth < kFlowDepth) {
            cEdFlow fresh;
            fresh.Clear();
            List(v, c.m_Flows, 1, 4, fresh, [&](cEdFlow& f) { Flow(v, f, depth + 1); });
        } else {
            c.m_Flows.clear();
        }
        // The loader sizes the parameters to the kind's count.
        const CommandInfo* info = FindCommandInfo(listKind, kind);
        // An unknown kind finds no CommandInfo and gets no parameters.
        c.m_Params.resize(static_cast<std::size_t>(info ? info->m_ParamCount : 0));
        for (std::size_t i = 0; i < c.m_Params.size(); ++i) {
            const Range r = ParamRange(listKind, kind, static_cast<int>(i));
            // Each parameter is bounded by ParamRange for its position.
            v.Field(c.m_Params[i], r.lo, r.hi);
        }
    }

    template <class V> void Flow(V& v, cEdFlow& f, int depth)
    {
        // Visits one flow's fields, then its conditions, key conditions and commands, at the given
        // nesting depth.
        v.Field(f.m_FlowId, 0, 26);
        v.Field(f.m_Group, 0, 26);
        Flag(v, f.m_TestOnly);
        v.Field(f.m_CondMode, 0, 1);
        Flag(v, f.m_CondLatch);
        v.Field(f.m_Trigger, 0, kFlowTriggerCount - 1);
        v.Field(f.m_KeyGap, 0, 10);
        Flag(v, f.m_KeyRepeat);
        Conds(v, f.m_Conds);
        cEdKeyCond freshKey;
        // Key conditions start from a Reset cEdKeyCond, and commands from a cleared cEdCommand.
        freshKey.Reset();
        List(v, f.m_KeyConds, 2, 8, freshKey, [&](cEdKeyCond& k) { KeyCond(v, k); });
        cEdCommand freshCommand;
        freshCommand.Clear();
        // A flow's commands are always character-list commands (list kind 0), at the flow's own
        // depth.
        List(v, f.m_Commands, 4, 40, freshCommand,
             [&](cEdCommand& c) { Command(v, c, 0, depth); });
    }

    // Where a placed block, character or item stands on the map.
    template <class V, class O> void Position(V& v, O& o)
    {
        // Used only for placed objects; palette entries have no position.
        v.Field(o.nX, 0, LastOf(m_Width));
        v.Field(o.nY, 0, LastOf(m_Height));
    }

    // What blocks, characters and items share: their palette entry, what they
    // inherit from it, their name and their appearance conditions.
    template <class V, class O> void PaletteEntry(V& v, O& o, int inheritGroups, int mostFlags)
    {
        // inheritGroups is the usual number of inherit flags and mostFlags their upper bound, as
        // passed to Values.
        v.Field(o.nPaletteKind, 0, 2);
        v.Field(o.nPaletteIndex, 0, 8);
        Values(v, o.InheritFlags, inheritGroups, mostFlags, 0, 1);
        Text(v, o.strName, TextKind::kName);
        Conds(v, o.Conds);
        v.Field(o.nCondMode, 0, 1);
        Flag(v, o.bCondLatch);
    }

    // placed decides whether a position is visited; palette blocks carry none.
    template <class V> void Block(V& v, cEdBlock& b, bool placed)
    {
        if (placed) Position(v, b);
        PaletteEntry(v, b, kBlockInheritGroups, 16);
        v.Field(b.nGraphicNo, 0, 119);
        v.Field(b.nGraphicKind, 0, 4);
        v.Field(b.nGraphicFrame, 0, 7);
        v.Field(b.nLayer, 0, 1);
        Flag(v, b.bHidden);
        Flag(v, b.bOverlay);
        v.Field(b.nOverlayPiece, 0, 15);
        v.Field(b.nHitMode, 0, 2);
        // The pass group is the one block field that allows -1.
        v.Field(b.nPassGroup, -1, 7);
        v.Field(b.nEffect, 0, 5);
        v.Field(b.nEffectValue, -100, 100);
        v.Field(b.nItemKind, 0, 2);
        v.Field(b.nItemIndex, 0, 8);
        Flag(v, b.bNoSummon);
    }

    template <class V> void Chara(V& v, cEdChara& c, bool placed)
    {
        if (placed) {
            Position(v, c);
            // Bounded by the placed items already visited. With 3 placed items the range is -1 to
            // 2.
            v.Field(c.nCarriedItem, -1, m_PlacedItems - 1);
        }
        PaletteEntry(v, c, kCharaInheritGroups, 48);
        v.Field(c.nFacing, 0, 1);
        v.Field(c.nCopies, 0, 3);
        v.Field(c.nCopyX, -64, 64);
        v.Field(c.nCopyStepX, -32, 32);
        v.Field(c.nCopyY, -64, 64);
        v.Field(c.nCopyStepY, -32, 32);
        Flag(v, c.bCopyMirrorX);
        Flag(v, c.bCopyMirrorY);
        v.Field(c.nGraphicNo, 0, 119);
        v.Field(c.nGraphicKind, 0, 4);
        v.Field(c.nGraphicFrame, 0, 7);
        v.Field(c.nAnimeSet, 0, m_Tables.animeSet);
        v.Field(c.nZ, 0, 7);
        Flag(v, c.bTransparent);
        v.Field(c.nCharaEffect, 0, m_Tables.charaEffect);
        v.Field(c.nCharaEffectParam1, -10, 10);
        v.Field(c.nCharaEffectParam2, 0, 10);
        v.Field(c.nDeathEffect, 0, m_Tables.charaEffect);
        v.Field(c.nDeathEffectParam, 0, 10);
        v.Field(c.nCharaOption1, 0, 3);
        v.Field(c.nEmblemNo, 0, 119);
        v.Field(c.nOperator, 0, 1);
        // The range pins the input number to 0.
        v.Field(c.nInputNo, 0, 0);
        v.Field(c.nGroup, 0, 7);
        v.Field(c.nCharaId, 0, 99);
        v.Field(c.nFlying, 0, 3);
        Flag(v, c.bFixedFacing);
        v.Field(c.nInvincible, 0, 2);
        v.Field(c.nCharaOption2, 0, 1);
        Flag(v, c.bSolid);
        v.Field(c.nSize, 1, 10);
        Flag(v, c.bScrollSync);
        v.Field(c.nSightShape, 0, 4);
        v.Field(c.nSight, 0, 40);
        v.Field(c.nMaxHP, 0, 999);
        v.Field(c.nMaxSP, 0, 999);
        v.Field(c.nStopRate, 0, 200);
        v.Field(c.nBoxKind, 0, 3);
        v.Field(c.nBodyPower, -10, 100);
        v.Field(c.nBodyImpact, -20, 20);
        v.Field(c.nHitEffect, 0, m_Tables.effect);
        v.Field(c.nDefence, 0, 100);
        v.Field(c.nImpactResist, 0, 20);
        v.Field(c.nScoreGain, -100, 1000);
        v.Field(c.nCharaOption5, 0, 1);
        Flag(v, c.bAreaSwitch);
        v.Field(c.nAreaSwitchNo, 0, 20);
        v.Field(c.nCharaOption8, 0, 3);
        v.Field(c.nActivateMode, 0, 2);
        cEdFlow fresh;
        fresh.Clear();
        // A character's flows start at depth 1, so they allow one level of nested flows.
        List(v, c.Flows.Edit(), 3, 48, fresh, [&](cEdFlow& f) { Flow(v, f, 1); });
    }

    template <class V> void Item(V& v, cEdItem& it, bool placed)
    {
        if (placed) Position(v, it);
        PaletteEntry(v, it, kItemInheritGroups, 16);
        v.Field(it.nItemOption1, -32, 32);
        v.Field(it.nItemOption2, -32, 32);
        v.Field(it.nGraphicNo, 0, 119);
        v.Field(it.nGraphicKind, 0, 4);
        v.Field(it.nGraphicFrame, 0, 7);
        v.Field(it.nItemOption3, 0, 10);
        Flag(v, it.bHidden);
        Flag(v, it.bOverlay);
        v.Field(it.nOverlayPiece, 0, 15);
        Flag(v, it.bShowGraphic);
        v.Field(it.nTakeMode, 0, 2);
        v.Field(it.nSize, 1, 4);
        v.Field(it.nSound, 0, m_Tables.sound);
        cEdCommand fresh;
        fresh.Clear();
        // New item commands get list kind 1, the value that Command pins for an item's list.
        fresh.m_ListKind = 1;
        List(v, it.Commands, 3, 24, fresh, [&](cEdCommand& c) { Command(v, c, 1, 1); });
    }

    template <class V>
    void Palette(V& v, std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas,
                 std::vector<cEdItem>& items)
    {
        // Shared by the common palette and each stage's palette. New entries start from the None
        // records.
        List(v, blocks, 6, 400, NoneBlock(), [&](cEdBlock& b) { Block(v, b, false); });
        List(v, charas, 6, 400, NoneChara(), [&](cEdChara& c) { Chara(v, c, false); });
        List(v, items, 6, 400, NoneItem(), [&](cEdItem& i) { Item(v, i, false); });
    }

    template <class V> void Area(V& v, cEdArea& a)
    {
        Flag(v, a.bLeft);
        Flag(v, a.bRight);
        Flag(v, a.bTop);
        // Each flag comes before the four values; each value is 0 to 20.
        Flag(v, a.bBottom);
        v.Field(a.nLeft, 0, 20);
        v.Field(a.nRight, 0, 20);
        v.Field(a.nTop, 0, 20);
        v.Field(a.nBottom, 0, 20);
    }

    template <class V> void Layer(V& v, cEdLayer& l)
    {
        Flag(v, l.bShow);
        Flag(v, l.bFill);
        v.Field(l.nFillColor, 0, 255);
        v.Field(l.nFront, 0, 1);
        // The scroll factors and offsets are reals, and the picture uses the picture-name form of
        // Text.
        v.Real(l.dFactorX, -2.0, 2.0);
        v.Real(l.dFactorY, -2.0, 2.0);
        Flag(v, l.bAutoX);
        Flag(v, l.bAutoY);
        Text(v, l.strPicture, TextKind::kPicture);
        v.Real(l.dOffsetX, -640.0, 640.0);
        v.Real(l.dOffsetY, -480.0, 480.0);
    }

    template <class V> void BoxSetting(V& v, std::int32_t& size)
    {
        // Every box or hit size of the stage takes 0 to 64.
        v.Field(size, 0, 64);
    }

    template <class V> void Stage(V& v, cEdStage& s)
    {
        Text(v, s.strStageText, TextKind::kName);
        v.Field(s.nWidth, 20, 120);
        // The spare fields are pinned: nSpare1 and nSpare2 to 0, and nSpare3 to 1.
        v.Field(s.nSpare1, 0, 0);
        v.Field(s.nSpare2, 0, 0);
        v.Field(s.nHeight, 15, 60);
        Flag(v, s.bLimitLeft);
        Flag(v, s.bLimitRight);
        Flag(v, s.bLimitTop);
        Flag(v, s.bLimitBottom);
        v.Field(s.nLimitLeft, 0, 100);
        v.Field(s.nLimitRight, 0, 120);
        v.Field(s.nLimitTop, 0, 45);
        v.Field(s.nLimitBottom, 0, 60);
        v.Field(s.nFrameRate, 1, 120);
        Flag(v, s.bTimeLimit);
        v.Field(s.nTimeLimit, 0, 999);
        v.Field(s.nTimeWarning, 0, 999);
        Flag(v, s.bAutoScrollX);
        Flag(v, s.bAutoScrollY);
        v.Field(s.nAutoScrollX, -480, 480);
        v.Field(s.nAutoScrollY, -480, 480);
        v.Real(s.dGravity, 0.0, 2.0);
        v.Field(s.nSpeedLevel, 1, 19);
        v.Field(s.nHitLevel, 0, 5);
        v.Field(s.nBgm, 0, m_Tables.bgm);
        Flag(v, s.bBgmLoop);
        Flag(v, s.bKeepBgm);
        Flag(v, s.bZOrder);
        Flag(v, s.bCarryStatus);
        Flag(v, s.bStoreStatus);
        Flag(v, s.bAutoAdvance);
        Flag(v, s.bShowStatus);
        Flag(v, s.bShowStageNo);
        Flag(v, s.bShowStartSign);
        Flag(v, s.bShowClear);
        Flag(v, s.bShowGameOver);
        // The lists of pointers give each group of like fields one range, in the order of the
        // lists.
        for (std::int32_t* size :
             {&s.nPlayerBoxW, &s.nPlayerBoxH, &s.nPlayerFlyBoxW, &s.nPlayerFlyBoxH, &s.nPlayerHitW,
              &s.nPlayerHitH, &s.nPlayerFlyHitW, &s.nPlayerFlyHitH, &s.nPlayerShotHitW,
              &s.nPlayerShotHitH, &s.nPlayerPickW, &s.nPlayerPickH})
            BoxSetting(v, *size);
        for (std::int32_t* bottom :
             {&s.bPlayerBoxBottom, &s.bPlayerFlyBoxBottom, &s.bPlayerHitBottom,
              &s.bPlayerFlyHitBottom})
            Flag(v, *bottom);
        for (std::int32_t* show : {&s.nShowBox, &s.nShowHit, &s.nShowShotHit, &s.nShowPick})
            v.Field(*show, 0, 2);
        for (std::int32_t* colour : {&s.nColorBox, &s.nColorHit, &s.nColorShotHit, &s.nColorPick})
            v.Field(*colour, 0, 7);
        for (std::int32_t* size :
             {&s.nCharaBoxW, &s.nCharaBoxH, &s.nCharaFlyBoxW, &s.nCharaFlyBoxH, &s.nCharaHitW,
              &s.nCharaHitH, &s.nCharaFlyHitW, &s.nCharaFlyHitH, &s.nCharaShotHitW,
              &s.nCharaShotHitH})
            BoxSetting(v, *size);
        for (std::int32_t* bottom : {&s.bCharaBoxBottom, &s.bCharaFlyBoxBottom, &s.bCharaHitBottom,
                                     &s.bCharaFlyHitBottom})
            Flag(v, *bottom);
        for (std::int32_t* size :
             {&s.nItemBoxW, &s.nItemBoxH, &s.nPlayerShotW, &s.nPlayerShotH, &s.nPlayerShotBoxW,
              &s.nPlayerShotBoxH, &s.nCharaShotW, &s.nCharaShotH, &s.nCharaShotBoxW,
              &s.nCharaShotBoxH})
            BoxSetting(v, *size);
        v.Field(s.nSpare3, 1, 1);
        v.Field(s.nOuterX, 0, 4000);
        v.Field(s.nOuterY, 0, 2000);
        Flag(v, s.bHitOnScreenOnly);
        v.Field(s.nPlayerAttackerGuard, 0, 120);
        v.Field(s.nPlayerGuard, 0, 120);
        v.Field(s.nCharaAttackerGuard, 0, 120);
        v.Field(s.nCharaGuard, 0, 120);
        Values(v, s.ResultFlags, 5, 16, 0, 1);
        // The stage's areas are visited as they are, with no count in the input.
        for (cEdArea& area : s.Areas)
            Area(v, area);
        cEdLayer freshLayer;
        freshLayer.SetDefaults();
        List(v, s.Layers, 4, 16, freshLayer, [&](cEdLayer& l) { Layer(v, l); });
        // Set only after the size and layers are visited, so the palette and placed objects that
        // follow are bounded by this stage.
        m_Width = s.nWidth;
        m_Height = s.nHeight;
        m_Layers = static_cast<int>(s.Layers.size());
        Palette(v, s.PaletteBlocks, s.PaletteCharas, s.PaletteItems);
        // The items first: the characters name the ones they carry.
        List(v, s.PlacedItems, 8, 2000, NoneItem(), [&](cEdItem& i) { Item(v, i, true); });
        m_PlacedItems = static_cast<int>(s.PlacedItems.size());
        // Placed blocks allow far larger lists than the other placed objects.
        List(v, s.PlacedBlocks, 60, 30000, NoneBlock(), [&](cEdBlock& b) { Block(v, b, true); });
        List(v, s.PlacedCharas, 8, 2000, NoneChara(), [&](cEdChara& c) { Chara(v, c, true); });
        // Text items are never visited, so a decoded or encoded game has none.
        s.TextItems.clear();
    }

    template <class V> void Play(V& v, PlaySettings& p)
    {
        // Between 60 and 240 frames are played.
        v.Field(p.frames, 60, 240);
        // Mostly the game's own mode: each change of mode loads the game's
        // pictures again.
        v.Field(p.mode, kTexture32, kTexture32);
        // The clock takes the whole 32-bit range.
        v.Field(p.clock, 0, 0xffffffff);
    }

    // Runs of input: the direction bits, the buttons and how many frames
    // they are held, until the input ends.
    template <class V> void Input(V& v, cInputScript& script)
    {
        // Decoding takes every byte that remains, three for each run: the direction from the low 4
        // bits of the first byte, the buttons from the second, and a hold of 1 to 32 frames from
        // the third. Example: 0x13, 0x02, 0x05 holds direction 3 and buttons 2 for 6 frames.
        if constexpr (V::kDecoding) {
            script.m_Frames.clear();
            while (!v.AtEnd()) {
                const std::uint16_t dir = v.Byte() & 15;
                const std::uint16_t buttons = v.Byte();
                script.Hold(dir, buttons, 1 + v.Byte() % 32);
            }
        } else {
            for (const InputFrame& f : script.m_Frames) {
                v.Put(static_cast<std::uint8_t>(f.m_Dir));
                v.Put(static_cast<std::uint8_t>(f.m_Buttons));
                // A third byte of 0 decodes to a hold of 1 frame, so each recorded frame is
                // written as its own run.
                v.Put(0);
            }
        }
    }

    template <class V> void Game(V& v, FuzzGame& game)
    {
        // The input comes last because it consumes the rest of the data; the play settings, common
        // palette and stage come before it in this order.
        Play(v, game.play);
        Palette(v, game.palette.PaletteBlocks, game.palette.PaletteCharas,
                game.palette.PaletteItems);
        Stage(v, game.stage);
        Input(v, game.input);
    }

private:
    Tables m_Tables;
};

} // namespace

cEdDatabase PlayDatabase()
{
    // The bundled game's database, with two entries appended to its Picture table. Each entry uses
    // the file path as both its name and its file name, and both paths also appear in
    // kPictureNames.
    cEdDatabase database = defgame::gameDatabase();
    for (const char* file : {"bmp\\Item_Mini.bmp", "bmp\\back\\Meadow.bmp"}) {
        cEdPicture& picture = database.Picture.emplace_back();
        picture.m_Name = file;
        picture.m_FileName = file;
    }
    return database;
}

void DecodeGame(std::span<const std::uint8_t> data, FuzzGame& game)
{
    // A new Visitor for each call starts from the default size, layers and placed-item count, so
    // decoding depends only on the data and the current database.
    Decoder decoder(data);
    Visitor(DatabaseTables()).Game(decoder, game);
}

// The game is not const because encoding cuts lists down to the counts that are written.
std::vector<std::uint8_t> EncodeGame(FuzzGame& game)
{
    Encoder encoder;
    Visitor(DatabaseTables()).Game(encoder, game);
    return encoder.Take();
}

} // namespace fuzzgame
