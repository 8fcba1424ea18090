// Damage, hit protection and the death of characters, and the hit effect
// placed where two boxes overlap.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/chara_obj.h"
#include "world/contact_fixture.h"
#include "world/effect_obj.h"
#include "world/hit_checks.h"
#include "world/random.h"
#include "world/shot_obj.h"
#include "world/work_meter.h"

namespace {

using test::CharaBox;
using test::ContactStage;

class CharaDamage : public ContactStage {};

TEST_F(CharaDamage, PowerAgainstDefenceAndTheTriggersItFires)
{
    struct Case {
        const char* what;
        std::int32_t power;
        std::int8_t impact;
        std::int32_t defence;
        std::int32_t hpBefore;
        std::int32_t hpAfter;
        int killed;
        // Power less defence comes off the hit points when the power is positive: 12 against 2
        // takes 10, and 5 against 9 takes nothing. A negative power adds its size back despite a
        // defence of 9 (40 + 5 = 45). Damage is held to 999999 (1500000 - 999999 = 500001), and
        // killed is 1 only when the hit points reach 0. Trigger 1 fires for any nonzero power,
        // even one the defence stops, and trigger 2 fires for a nonzero impact.
        std::vector<int> triggers;
    };
    const Case cases[] = {
        {"power 5 against defence 9: no damage, trigger 1", 5, 0, 9, 50, 50, 0, {1}},
        {"power 12 against defence 2", 12, 0, 2, 50, 40, 0, {1}},
        {"power 0 with impact 3: trigger 2 only", 0, 3, 0, 50, 50, 0, {2}},
        {"power and impact", 7, 2, 0, 50, 43, 0, {1, 2}},
        {"a negative power heals", -5, 0, 9, 40, 45, 0, {1}},
        {"damage is held to 999999", 2000000000, 0, 1, 1500000, 500001, 0, {1}},
        {"the last hit point", 3, 0, 0, 3, 0, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case adds a new pair, the attacker 10 pixels left of the victim, so no hit points
        // or guards carry over from the case before.
        cNpcObj& attacker = AddChara(1, {300, 300});
        attacker.m_Def.nBodyPower = c.power;
        attacker.m_Def.nBodyImpact = c.impact;
        cNpcObj& victim = AddChara(2, {310, 300}, 2000000);
        victim.m_Def.nDefence = c.defence;
        // The hit points are set after the character is added, so the damage is taken from the
        // case's own starting value.
        victim.m_Hp = c.hpBefore;
        // Clearing the trace here leaves Triggers only what DamageFromChara fires.
        trace.Clear();
        EXPECT_EQ(victim.DamageFromChara(attacker), c.killed);
        EXPECT_EQ(victim.m_Hp, c.hpAfter);
        EXPECT_EQ(Triggers(victim.m_ObjNo), c.triggers);
    }
}

// A power of 4 leaves the victim at 6. The knock follows the shot's speed, 3 to the right and none
// down, so m_KnockX is positive and m_KnockY is 0. The nonzero impact turns m_Knockback on.
TEST_F(CharaDamage, ShotDamageKnocksBackAlongTheShot)
{
    cEdShot def = ShotDef();
    def.m_Power = 4;
    def.m_Impact = 2;
    cShotObj& shot = AddShot(1, 300, 300, def);
    shot.m_SpeedX = 3;
    cNpcObj& victim = AddChara(2, {310, 300});
    EXPECT_EQ(victim.DamageFromShot(shot), 0);
    EXPECT_EQ(victim.m_Hp, 6);
    EXPECT_GT(victim.m_KnockX, 0);
    EXPECT_EQ(victim.m_KnockY, 0);
    EXPECT_EQ(victim.m_Knockback, 1);
}

TEST_F(CharaDamage, ProtectionIsGeneralForShotsAndPerAttackerForContacts)
{
    g_Stage.nCharaGuard = 2;
    g_Stage.nCharaAttackerGuard = 5;
    g_Stage.nPlayerGuard = 7;
    cNpcObj& c = AddChara(2, {300, 300});
    // The character's general guard takes nCharaGuard (2) and attacker 11 gets an entry of
    // nCharaAttackerGuard (5); the hero's general guard takes nPlayerGuard (7).
    c.StartHitProtectionFrom(11);
    EXPECT_EQ(c.m_ProtectTime, 2);
    Hero().StartHitProtection();
    EXPECT_EQ(Hero().m_ProtectTime, 7);
    // Attacker 12 is blocked only while the general protection runs;
    // attacker 11 until its own entry ends.
    std::vector<int> blocked11, blocked12;
    // Each count is one UpdateHitProtection. The general guard of 2 ends on the second count, so
    // attacker 12 is free from then on. The entry of 5 for attacker 11 still blocks after 4 counts
    // and ends on the fifth, which also removes it from m_ProtectList.
    for (int step = 0; step < 6; ++step) {
        c.UpdateHitProtection();
        blocked11.push_back(c.IsHitProtectedFrom(11));
        blocked12.push_back(c.IsHitProtectedFrom(12));
    }
    EXPECT_EQ(blocked11, (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(blocked12, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(c.m_ProtectList.empty());
}

TEST_F(CharaDamage, ProtectionCountsInSubSteps)
{
    // With three sub-steps a frame, guards are counted in sub-steps: 2 frames become 6 and 4
    // frames become 12.
    Build(3);
    g_Stage.nCharaGuard = 2;
    g_Stage.nCharaAttackerGuard = 4;
    cNpcObj& c = AddChara(2, {300, 300});
    // Starting twice from one attacker sets the general time again rather than adding to it (6,
    // not 12), but the list keeps two entries.
    c.StartHitProtectionFrom(1);
    c.StartHitProtectionFrom(1);
    EXPECT_EQ(c.m_ProtectTime, 6);
    EXPECT_EQ(c.m_ProtectList.size(), 2u);
    for (int i = 0; i < 6; ++i)
        c.UpdateHitProtection();
    // After 6 counts the general guard is over, while both entries for attacker 1 still block.
    EXPECT_EQ(c.IsHitProtected(), 0);
    EXPECT_EQ(c.IsHitProtectedFrom(1), 1);
    // Both guards last 12 sub-steps.
    for (int i = 6; i < 11; ++i)
        c.UpdateHitProtection();
    EXPECT_EQ(c.IsHitProtectedFrom(1), 1);
    // The twelfth count ends both entries at once and leaves the list empty.
    c.UpdateHitProtection();
    EXPECT_EQ(c.IsHitProtectedFrom(1), 0);
    EXPECT_TRUE(c.m_ProtectList.empty());
}

// Two crowds pressed together, each character with body power and no
// general guard: each is hit once by every character of the other crowd,
// then guarded against each until its attacker guard ends; asking whether
// a character is guarded against an attacker costs the guard it finds,
// not every guard it holds.
TEST_F(CharaDamage, ACrowdOnACrowdIsHitOnceByEachAttackerAGuard)
{
    // All 60 characters stand on one point in two crowds of 30, added with first arguments 2 and
    // 3, so every pair across the crowds touches. The attacker guard of 3 frames sets the period
    // of the hits.
    constexpr int kEach = 30;
    constexpr int kHp = 1000000;
    g_Stage.nCharaGuard = 0;
    g_Stage.nCharaAttackerGuard = 3;
    std::vector<cNpcObj*> crowds[2];
    for (int i = 0; i < kEach; ++i)
        for (int side = 0; side < 2; ++side) {
            cNpcObj& c = AddChara(2 + side, {600, 600}, kHp);
            c.m_Def.nBodyPower = 1;
            crowds[side].push_back(&c);
        }
    std::vector<int> hits;
    for (int frame = 0; frame < 7; ++frame) {
        // CheckHits runs once a frame; ASSERT stops the loop at once if it returns anything but 0.
        ASSERT_EQ(CheckHits(), 0);
        // The damage so far is read from the first character of crowd 0; the loop after it
        // requires every character of both crowds to have taken the same.
        hits.push_back(kHp - crowds[0].front()->m_Hp);
        for (const auto& crowd : crowds)
            for (cNpcObj* c : crowd)
                EXPECT_EQ(c->m_Hp, kHp - hits.back());
        if (frame == 0) {
            // The counter is read before the queries and again after them, so its rise is the cost
            // of the queries alone.
            const std::int64_t steps = t_ObjectSteps;
            int asked = 0;
            for (cNpcObj* victim : crowds[0]) {
                // After the first frame each victim holds one entry for each character of the
                // other crowd: 30.
                EXPECT_EQ(victim->m_ProtectList.size(), std::size_t{kEach});
                for (cNpcObj* attacker : crowds[1])
                    EXPECT_EQ(victim->IsHitProtectedFrom(attacker->m_ObjNo), 1);
                // No member of its own crowd hit the victim, so there is no entry to find.
                EXPECT_EQ(victim->IsHitProtectedFrom(crowds[0].back()->m_ObjNo), 0);
                asked += kEach + 1;
            }
            // 30 victims asked 31 times each make 930 queries. The counter may rise by at most
            // that, one step a query, however many entries each victim holds.
            EXPECT_LE(t_ObjectSteps - steps, asked);
        }
        // Guards are counted after the checks. With a guard of 3, the first two counts still block
        // and the third ends it, so frame 3 hits again, giving the totals 30, 30, 30, 60, 60, 60,
        // 90.
        for (const auto& crowd : crowds)
            for (cNpcObj* c : crowd)
                c->UpdateHitProtection();
    }
    EXPECT_EQ(hits,
              (std::vector<int>{kEach, kEach, kEach, 2 * kEach, 2 * kEach, 2 * kEach, 3 * kEach}));
}

// A contact guard of the stage table may be any int: one of 0 or below
// ends at the next count, whatever its size, for the player and the others.
TEST_F(CharaDamage, AContactGuardOfNoTimeEndsAtTheNextCount)
{
    struct Case {
        std::int32_t frames;
        int subSteps;
        std::vector<int> blocked; // after each count
    };
    // With one sub-step, a guard of n frames blocks for n - 1 counts: 2 blocks once, while 1 and
    // anything below end at the first count. With three sub-steps, INT32_MIN and INT32_MAX would
    // pass the int range when multiplied; the results show them held at the ends rather than
    // wrapped.
    const Case cases[] = {
        {INT32_MIN, 1, {0, 0}},
        {INT32_MIN, 3, {0, 0}}, // held at the least int in sub-steps
        {-5, 1, {0, 0}},
        {0, 1, {0, 0}},
        {1, 1, {0, 0}},
        {2, 1, {1, 0}},
        {INT32_MAX, 3, {1, 1}}, // held at the greatest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.subSteps);
        Build(c.subSteps);
        g_Stage.nCharaGuard = 0;
        g_Stage.nPlayerGuard = 0;
        g_Stage.nCharaAttackerGuard = c.frames;
        g_Stage.nPlayerAttackerGuard = c.frames;
        cNpcObj& chara = AddChara(2, {300, 300});
        // The NPC and the hero get the same guard values, so both must follow the same table.
        for (cCharaObj* guarded :
             {static_cast<cCharaObj*>(&chara), static_cast<cCharaObj*>(&Hero())}) {
            guarded->StartHitProtectionFrom(11);
            // Even a guard of 0 or below blocks until the first count.
            EXPECT_EQ(guarded->IsHitProtectedFrom(11), 1) << "until the first count";
            std::vector<int> blocked;
            for (std::size_t k = 0; k < c.blocked.size(); ++k) {
                guarded->UpdateHitProtection();
                blocked.push_back(guarded->IsHitProtectedFrom(11));
            }
            EXPECT_EQ(blocked, c.blocked);
        }
    }
}

TEST_F(CharaDamage, DeathAddsTheScoreHeldToItsRange)
{
    struct Case {
        std::int32_t before;
        std::int32_t value;
        std::int32_t after;
    };
    // The score gain is added to nStageScore and the sum is held to 0..999999: 30 - 50 gives 0 and
    // 999990 + 20 gives 999999. KillChara returns 0 each time and marks the victim dying.
    for (const Case& c : {Case{100, 50, 150}, Case{30, -50, 0}, Case{999990, 20, 999999}}) {
        g_Progress.nStageScore = c.before;
        cNpcObj& victim = AddChara(2, {300, 300});
        victim.m_Def.nScoreGain = c.value;
        EXPECT_EQ(victim.KillChara(), 0);
        EXPECT_EQ(g_Progress.nStageScore, c.after);
        EXPECT_EQ(victim.m_Dying, 1);
    }
}

TEST_F(CharaDamage, DeathCutsTheTargetLinksOfCharactersAndShots)
{
    cNpcObj& victim = AddChara(2, {300, 300});
    cNpcObj& hunter = AddChara(1, {200, 300});
    // The links run both ways. Victim and hunter each target the other, and the shot aimed at the
    // victim is listed in its m_AimedShots. The kill is checked to clear the hunter's target, the
    // shot's target, both of the victim's lists and the hunter's m_TargetedBy entry for the
    // victim.
    stage.SetTarget(hunter, victim.m_ObjNo);
    stage.SetTarget(victim, hunter.m_ObjNo);
    cShotObj& shot = AddShot(1, 100, 100, ShotDef());
    shot.m_TargetNo = victim.m_ObjNo;
    victim.m_AimedShots.Add(shot.m_ObjNo);
    victim.KillChara();
    EXPECT_EQ(hunter.m_TargetNo, -1);
    EXPECT_EQ(shot.m_TargetNo, -1);
    EXPECT_TRUE(victim.m_TargetedBy.empty());
    EXPECT_TRUE(victim.m_AimedShots.empty());
    EXPECT_TRUE(hunter.m_TargetedBy.empty());
}

TEST_F(CharaDamage, ADeathThatClearsTheStageReturnsBeforeTheCharacterIsDying)
{
    cNpcObj& victim = AddChara(2, {300, 300});
    // With a clear request pending, KillChara returns 1 and the victim is not yet marked dying.
    stage.m_ClearRequest = 1;
    EXPECT_EQ(victim.KillChara(), 1);
    EXPECT_EQ(victim.m_Dying, 0);
}

// The game's generator, computed here on its own.
int NextRandom(std::uint32_t& state)
{
    // One step of the generator: the state advances and bits 16 to 30 come back as 0 to 32767.
    // From the same seed, the test can predict the effect's scatter.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

TEST_F(CharaDamage, HitEffectSitsAtTheOverlapWithItsScatter)
{
    // Record 2 is a 32 x 32 scalable effect, so its drawn size is 32 times the scale.
    g_Database.Effect.resize(3);
    g_Database.Effect[2].m_CellWidth = 32;
    g_Database.Effect[2].m_CellHeight = 32;
    g_Database.Effect[2].m_Scalable = 1;
    BuildEffectFrameLists(g_EffectSeqs);
    struct Case {
        int scale;
        int size;
    };
    for (const Case c : {Case{1, 32}, Case{3, 96}}) {
        SeedRandom(12345);
        std::uint32_t state = 12345;
        // The scatter is a draw modulo 8 x scale + 1, shifted by -4 x scale: -4..4 at scale 1 and
        // -12..12 at scale 3. X is drawn first, then y.
        const int dx = NextRandom(state) % (8 * c.scale + 1) - 4 * c.scale;
        const int dy = NextRandom(state) % (8 * c.scale + 1) - 4 * c.scale;
        // The boxes overlap in the 10 x 20 rectangle at (100, 50).
        const cEffectObj effect(2, DRect{100, 50, 109, 69}, DRect{90, 40, 200, 200}, c.scale);
        EXPECT_EQ(effect.m_Width, c.size);
        EXPECT_EQ(effect.m_Scaled, c.scale > 1 ? 1 : 0);
        // The top-left corner is the overlap's centre (105, 60) less half the effect's size, plus
        // the scatter: at scale 3, 105 - 48 + dx.
        EXPECT_EQ(effect.m_X, 105 - c.size / 2 + dx);
        EXPECT_EQ(effect.m_Y, 60 - c.size / 2 + dy);
        // The game's state matches the local copy after two draws, so placing the effect takes
        // exactly two numbers.
        EXPECT_EQ(RandomState(), state);
    }
}

TEST_F(CharaDamage, AnAttackerWithAHitEffectLeavesOneEffectObject)
{
    // Three effect records make index 2 valid. Without nHitEffect a hit leaves no effect; with it
    // set, one hit adds exactly one effect object.
    g_Database.Effect.resize(3);
    BuildEffectFrameLists(g_EffectSeqs);
    cNpcObj& attacker = AddChara(1, {300, 300});
    attacker.m_Def.nBodyPower = 1;
    cNpcObj& victim = AddChara(2, {310, 300});
    victim.DamageFromChara(attacker);
    EXPECT_TRUE(stage.m_EffectList.empty());
    attacker.m_Def.nHitEffect = 2;
    victim.DamageFromChara(attacker);
    EXPECT_EQ(stage.m_EffectList.size(), 1u);
}

class EffectPlayers : public ContactStage {
protected:
    // CharaEffect record 1 of a kind running start to end over a time.
    void Record(int kind, int time, int start, int end)
    {
        // Record writes time, start and end into the first three parameters of CharaEffect record
        // 1, then rebuilds the database tables so the players read the new values.
        g_Database.CharaEffect.resize(2);
        cEdCharaEffect& r = g_Database.CharaEffect[1];
        r.m_Kind = kind;
        r.m_Param[0] = time;
        r.m_Param[1] = start;
        r.m_Param[2] = end;
        BuildDatabaseTables();
    }

    // Steps until the effect ends (at most a limit); the calls it took.
    static int CallsToEnd(cCharaEffectPlayer& player, int limit)
    {
        // Calls are counted from 1; -1 means the limit passed without an end.
        for (int call = 1; call <= limit; ++call)
            if (player.Step()) return call;
        return -1;
    }
};

TEST_F(EffectPlayers, RunFromStartToEndInTheirTime)
{
    Record(1, 10, 0, 90);
    cCharaEffectPlayer player;
    player.Start(1, 0, 0);
    // The step spreads the span over 60 calls (90 / 1.5). The value reaches 90 on call 60, which
    // is not past the end, and passes it on call 61.
    EXPECT_EQ(player.m_Step, 1.5);
    EXPECT_EQ(CallsToEnd(player, 1000), 61);
}

TEST_F(EffectPlayers, ModesReverseAndGoThereAndBack)
{
    Record(1, 10, 0, 90);
    cCharaEffectPlayer reversed;
    // Mode 1 starts at the end value and counts down, ending once the value is below the start.
    reversed.Start(1, 1, 0);
    EXPECT_EQ(reversed.m_Value, 90);
    EXPECT_EQ(CallsToEnd(reversed, 1000), 61);
    EXPECT_LT(reversed.m_Value, 0);

    cCharaEffectPlayer roundTrip;
    roundTrip.Start(1, 2, 0);
    // Mode 2 goes there and back, twice the 61 calls. With 1 as the last Start argument it loops
    // and does not end within 5000 calls.
    EXPECT_EQ(CallsToEnd(roundTrip, 1000), 122);

    cCharaEffectPlayer looping;
    looping.Start(1, 2, 1);
    EXPECT_EQ(CallsToEnd(looping, 5000), -1);
}

TEST_F(EffectPlayers, AnEffectWithoutTimeEndsAtOnce)
{
    Record(1, 0, 0, 90);
    cCharaEffectPlayer player;
    // With a time of 0 the player ends on its first Step, even when started with 1 as its last
    // argument, which makes mode 2 loop.
    player.Start(1, 0, 1);
    EXPECT_EQ(player.Step(), 1);

    g_Database.ScrEffect.resize(2);
    g_Database.ScrEffect[1].m_Kind = 4;
    g_Database.ScrEffect[1].m_Param[0] = 0;
    BuildDatabaseTables();
    cScrEffectPlayer screen;
    screen.Start(1, 0, 0);
    // The screen player is handed start, end and step on each call; its kind 4 record with time 0
    // also ends on the first Step.
    EXPECT_EQ(screen.Step(0, 90, 1), 1);
}

TEST_F(EffectPlayers, ScreenEffectsEndOnTheTruncatedValue)
{
    g_Database.ScrEffect.resize(2);
    g_Database.ScrEffect[1].m_Kind = 4;
    g_Database.ScrEffect[1].m_Param[0] = 1;
    BuildDatabaseTables();
    cScrEffectPlayer screen;
    screen.Start(1, 0, 0);
    // 0.6 a frame toward 1: 0.6, 1.2 (1 is not past 1), 1.8, 2.4 ends.
    std::vector<int> ends;
    // A value compared untruncated would end at 1.2 instead.
    for (int i = 0; i < 4; ++i)
        ends.push_back(screen.Step(0, 1, 0.6));
    EXPECT_EQ(ends, (std::vector<int>{0, 0, 0, 1}));
}

} // namespace
