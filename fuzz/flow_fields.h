/*
 * Visits every field of a fuzzed game's flows with a visitor V. V is either the Decoder, which
 * fills records from fuzz bytes, or the Encoder, which writes the bytes that decode back to a
 * stored record, so one walk serves both directions. Flow visits its own fields, then its
 * conditions, key conditions and commands. Command visits its text, an optional movement and shot,
 * nested flows up to kFlowDepth, and parameters whose ranges ParamRange picks by command kind. The
 * order of the calls is the order of the input bytes, so reordering them changes what every stored
 * input decodes to. Ranges that follow the game's tables come from the Tables given at
 * construction and from m_Layers.
 */
#pragma once
// The flows of a fuzzed game visited field by field: their conditions and
// key conditions, and their commands with the movements, shots and flows
// that commands hold. The ranges are the authoring tool's where it has one
// (the fire pattern and shot movement descriptors), otherwise a span an
// author would use.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/command_info.h"
#include "data/ed_flow.h"
#include "fuzz/record_fields.h"

namespace fuzzgame {

// How deep flows are made within commands within flows (an item's flow
// change installs flows; the loader refuses far deeper ones).
inline constexpr int kFlowDepth = 2;

class FlowFields {
public:
    explicit FlowFields(const Tables& tables) : m_Tables(tables) {}

    // The stage's layers, which a command may name.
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
        // Field clamps lo and hi to the member's type first, so a range wider than the member's
        // type is cut to the type's limits before any bytes are read.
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
        List(v, list, 2, 16, fresh, [&](cEdCond& c) { Cond(v, c); });
    }

    template <class V> void KeyCond(V& v, cEdKeyCond& k)
    {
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
        // This is the only double of a movement. The decoder spreads two bytes over 0..4, but the
        // encoder always writes selector 223 and then the raw bits. Since 223 % 8 is 7, a stored
        // value, even NaN, comes back bit for bit.
        v.Real(m.m_TurnFactor, 0.0, 4.0);
        Flag(v, m.m_KeepAnime);
    }

    template <class V> void Shot(V& v, cEdShot& s)
    {
        v.Field(s.m_Count, 0, 8);
        // The pattern comes before its parameters because their ranges are its row of
        // kPatternRanges; when decoding, that row belongs to the value just read.
        v.Field(s.m_Pattern, 0, kShotPatternCount - 1);
        // The parameters of the pattern's descriptor.
        static constexpr int kPatternRanges[kShotPatternCount][3][2] = {
            {{0, 40}, {0, 0}, {0, 0}}, {{0, 40}, {0, 0}, {0, 0}}, {{0, 180}, {0, 0}, {0, 0}},
            {{0, 40}, {1, 50}, {0, 40}}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 40}, {0, 0}, {0, 0}},
        };
        // A pattern past the last row, such as the type's greatest value from an end selector,
        // takes the last row's ranges.
        const int pattern = std::min<int>(s.m_Pattern, kShotPatternCount - 1);
        // An unused parameter has range 0..0: the span is 1, one byte is still read and raw % 1 is
        // 0, so it decodes to 0 unless an end selector picks another value.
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
        long long lo, hi;
    };
    // A flow or item kind other than 1 takes the ranges of character kind k + 15; for example,
    // flow kind 3 becomes 18 and each parameter gets 0..30. Kinds without a case get -20..100.
    // Each table is indexed modulo its length, so parameters past a table's end reuse its ranges
    // from the start.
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
            // This table is not static, unlike the fixed tables, because its first bound comes
            // from m_Tables.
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
            // The first parameter's bound follows m_Layers, so with its default of 1 the range is
            // 0..2.
            return i == 0 ? Range{0, m_Layers + 1} : Range{0, 2};
        case 34:
            return {0, t.sound};
        case 35:
            return i == 0 ? Range{0, t.bgm} : Range{0, 1};
        default:
            return {-20, 100};
        }
    }

    template <class V> void Command(V& v, cEdCommand& c, int listKind, int depth)
    {
        // lo equals hi, so an in-range selector decodes to listKind after one more byte, while an
        // end selector may still give another value, such as the type's least.
        v.Field(c.m_ListKind, listKind, listKind);
        v.Field(c.m_Kind, 0, listKind == 0 ? kCharaCommandKinds - 1 : kFlowCommandKinds - 1);
        // kind is read back from the member, so in decoding it is the value just chosen, which an
        // end selector may put outside the kinds. It picks the text kind (36 and 19 for character
        // lists, 21 and 4 otherwise) and later the parameter ranges.
        const int kind = c.m_Kind;
        const bool code = listKind == 0 ? kind == 36 : kind == 21;
        const bool message = listKind == 0 ? kind == 19 : kind == 4;
        Text(v, c.m_Text, code ? TextKind::kCode : message ? TextKind::kMessage : TextKind::kName);
        v.Field(c.m_Time, 0, 30);
        v.Field(c.m_TimeStep, -5, 5);
        Flag(v, c.m_Parallel);
        v.Field(c.m_Sound, 0, m_Tables.sound);
        Flag(v, c.m_SoundOnScreen);
        v.Field(c.m_Anime, 0, m_Tables.anime);

        // The presence flag starts from the part itself, so encoding follows whether the command
        // has a movement. Only the decoder makes the part, since an encoded command already holds
        // the one it visits.
        std::uint8_t hasMove = c.m_Move ? 1 : 0;
        Flag(v, hasMove);
        if (hasMove) {
            if constexpr (V::kDecoding) MakeMovePart(c.m_Move);
            Move(v, *c.m_Move);
        } else {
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
        // Below kFlowDepth the command's flows are visited at depth + 1; at the limit the list is
        // emptied and no bytes are used, so a decoded game never nests deeper. With flows at depth
        // 1, their commands hold flows at depth 2, whose commands hold none.
        if (depth < kFlowDepth) {
            cEdFlow fresh;
            fresh.Clear();
            List(v, c.m_Flows, 1, 4, fresh, [&](cEdFlow& f) { Flow(v, f, depth + 1); });
        } else {
            c.m_Flows.clear();
        }
        // The loader sizes the parameters to the kind's count.
        const CommandInfo* info = FindCommandInfo(listKind, kind);
        // When no command info is found for the kind, such as a decoded kind outside the table,
        // the command gets no parameters and uses no bytes for them.
        c.m_Params.resize(static_cast<std::size_t>(info ? info->m_ParamCount : 0));
        for (std::size_t i = 0; i < c.m_Params.size(); ++i) {
            const Range r = ParamRange(listKind, kind, static_cast<int>(i));
            v.Field(c.m_Params[i], r.lo, r.hi);
        }
    }

    template <class V> void Flow(V& v, cEdFlow& f, int depth)
    {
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
        freshKey.Reset();
        List(v, f.m_KeyConds, 2, 8, freshKey, [&](cEdKeyCond& k) { KeyCond(v, k); });
        cEdCommand freshCommand;
        freshCommand.Clear();
        // Every command of a flow is visited as a character command, list kind 0, including the
        // commands of nested flows.
        List(v, f.m_Commands, 4, 40, freshCommand,
             [&](cEdCommand& c) { Command(v, c, 0, depth); });
    }

protected:
    Tables m_Tables;
};

} // namespace fuzzgame
