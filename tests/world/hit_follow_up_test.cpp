// The hit checks after a hit that ran flows: the pass goes on with what a
// new look at every object would give (the shots fired and the characters
// summoned by a death's flows meet what they meet later in the same pass,
// a character made vulnerable meets the shots on it, a character that the
// death of a contact moves meets those it touches now, from its place in
// the order), pair for pair as a whole look after every such hit visits
// them; and a sub-step in which many characters die costs what the deaths
// change, not a look at the whole crowd for each of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/ed_flow.h"
#include "data/ed_item.h"
#include "data/ed_move.h"
#include "data/ed_palette.h"
#include "data/ed_shot.h"
#include "world/activity.h"
#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/hit_checks.h"
#include "world/hit_looks.h"
#include "world/sampled_check.h"
#include "world/state_hash.h"
#include "world/trace.h"
#include "world/work_meter.h"

namespace {

using test::CharaBox;
using test::Command;
using test::ContactStage;
using test::Flow;

constexpr int kTriggerDeath = 3;
constexpr int kTriggerContact = 4;
constexpr int kShotCommand = 11;
constexpr int kStatusSwitch = 23;
constexpr int kSwitchInvincible = 4;
constexpr int kSwitchSize = 5;
constexpr int kListWarp = 5;

// Fires one element of a group in a direction, from the character.
cEdCommand Fire(int group, int dir, int power, int pierce)
{
    cEdCommand command = Command(kShotCommand);
    MakeShotPart(command.m_Shot);
    cEdShot& shot = *command.m_Shot;
    shot.m_Count = 1;
    shot.m_Size = 1;
    shot.m_Dir = static_cast<std::uint8_t>(dir);
    shot.m_UserGroup = 0;
    shot.m_GroupNumber = static_cast<std::uint8_t>(group);
    shot.m_Power = power;
    shot.m_Pierce = static_cast<std::uint8_t>(pierce);
    shot.m_Speed = 0;
    return command;
}

// The size switch on the dying character's target: the target's box moves
// up and left as it grows, down and right as it shrinks.
cEdCommand GrowTarget(int size)
{
    return Command(kStatusSwitch, 0, {1, kSwitchSize, size});
}

// What a check leaves: the triggers fired in order, and each object's state.
struct Outcome {
    std::vector<std::string> fired;
    // The characters' contacts that acted, by number, in the order met.
    std::vector<std::pair<int, int>> contacts;
    std::map<int, std::vector<double>> charas; // hp, dying, place, invincible
    std::vector<int> shots;                    // the numbers of those left
    std::uint64_t hash = 0;
    bool operator==(const Outcome&) const = default;
};

// What a random scene holds besides its characters: the shots lying over
// them, the width of the field they stand in (three quarters as high), and
// whether every death resizes its target; and what its seeds come to at
// the least, so that it is not idle: deaths, characters summoned and
// contacts met.
struct Scene {
    const char* name;
    int shots;
    int field;
    bool resizing;
    int deaths;
    int summoned;
    int contacts;
};
// Shots over characters standing about, and a crowd of characters close
// together with no shot but those their deaths fire, whose contacts kill
// and whose deaths move others.
constexpr Scene kScenes[] = {{"shots", 200, 320, false, 200, 50, 200},
                             {"crowd", 0, 120, true, 200, 20, 2000}};

class HitFollowUp : public ContactStage {
protected:
    void TearDown() override
    {
        LookAgainWholeAfterFlows(false);
        ContactStage::TearDown();
    }

    cEdShot ShotOf(int power, int pierce)
    {
        cEdShot def = ShotDef();
        def.m_Power = power;
        def.m_Pierce = static_cast<std::uint8_t>(pierce);
        return def;
    }

    // A character whose death runs the commands, with hit boxes of its
    // size (a move or a size switch places them again).
    cNpcObj& Dying(int group, CharaBox box, int hp, std::vector<cEdCommand> death)
    {
        cNpcObj& c = AddChara(group, box, hp);
        c.m_HitA.Set(0, 0, box.w, box.h);
        c.m_HitB.Set(0, 0, box.w, box.h);
        c.m_Def.Flows = {Flow(kTriggerDeath, std::move(death))};
        c.InstallFlows(c.m_Def.Flows, 0, 0, -1);
        return c;
    }

    Outcome Take()
    {
        Outcome out;
        int met = -1;
        for (const std::string& line : trace.Lines()) {
            if (line.rfind("fire ", 0) != 0) continue;
            out.fired.push_back(line);
            // A contact fires its trigger on the one character, then the other.
            int step = 0, object = 0, trigger = 0;
            if (std::sscanf(line.c_str(), "fire %d %d %d", &step, &object, &trigger) != 3 ||
                trigger != kTriggerContact)
                continue;
            if (met < 0) {
                met = object;
            } else {
                out.contacts.emplace_back(met, object);
                met = -1;
            }
        }
        for (const cNpcObj& c : stage.m_CharaList)
            out.charas[c.m_ObjNo] = {double(c.m_Hp), double(c.m_Dying), c.m_X, c.m_Y,
                                     double(c.m_Def.nInvincible)};
        for (const cShotObj& s : stage.m_ShotList)
            out.shots.push_back(s.m_ObjNo);
        out.hash = HashStageState(stage);
        return out;
    }

    // A random scene of characters in five groups, some invincible, some
    // of body power, whose deaths fire shots of any group, summon
    // characters that do the same, make others vulnerable or invincible and
    // resize themselves or their targets (which moves their boxes); and
    // shots of every group, strength and kind over them. Checked a few
    // sub-steps.
    Outcome PlayScene(const Scene& scene, unsigned seed, bool whole, bool traced)
    {
        Build(1);
        g_Stage.nCharaGuard = 2;
        PlaceHero(40, 40);
        LookAgainWholeAfterFlows(whole);
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        auto deathCommands = [&] {
            std::vector<cEdCommand> commands;
            // A death runs its first command, and those before it that run
            // alongside the next.
            if (scene.resizing) {
                commands.push_back(GrowTarget(pick(1, 4)));
                commands.back().m_Parallel = 1;
            }
            for (int k = pick(1, 3); k > 0; --k) {
                switch (pick(0, 4)) {
                case 0:
                case 1:
                    commands.push_back(Fire(pick(0, 4), pick(0, 7), pick(0, 2), pick(0, 1)));
                    break;
                case 2:
                    commands.push_back(test::SummonFromStagePalette(pick(1, 2)));
                    break;
                case 3:
                    commands.push_back(
                        Command(kStatusSwitch, 0, {1, kSwitchInvincible, 2 * pick(0, 1)}));
                    break;
                default:
                    commands.push_back(
                        Command(kStatusSwitch, 0, {pick(0, 1), kSwitchSize, pick(1, 3)}));
                    break;
                }
            }
            return commands;
        };
        for (int i = 1; i <= 2; ++i) {
            cEdChara made;
            made.Clear();
            made.nOperator = 1;
            made.nGraphicNo = 2;
            made.nGroup = static_cast<std::uint8_t>(i + 2);
            made.nMaxHP = 1;
            made.nFlying = 1;
            made.Flows = {Flow(kTriggerDeath, {Fire(i, pick(0, 7), 1, 0)})};
            g_Stage.PaletteCharas.push_back(made);
        }
        std::vector<cNpcObj*> charas;
        for (int i = 0; i < 50; ++i) {
            const CharaBox box{double(pick(200, 200 + scene.field)),
                               double(pick(200, 200 + scene.field * 3 / 4)), 8 + 4 * pick(0, 6),
                               8 + 4 * pick(0, 6)};
            cNpcObj& c = Dying(pick(1, 4), box, pick(1, 3), deathCommands());
            c.m_Def.nInvincible = static_cast<std::uint8_t>(pick(0, 5) == 0 ? 2 : 0);
            c.m_Def.nBodyPower = pick(0, 1);
            charas.push_back(&c);
        }
        for (cNpcObj* c : charas)
            stage.SetTarget(*c, charas[static_cast<std::size_t>(pick(0, 49))]->m_ObjNo);
        // An item that shots give the hero on a hit: it moves the hero by
        // an offset of the scene's.
        cEdItem moving;
        moving.Clear();
        moving.nGraphicNo = 3;
        cEdCommand warp = Command(kListWarp);
        warp.m_ListKind = 1;
        MakeMovePart(warp.m_Move);
        warp.m_Move->m_TargetMode = 2;
        warp.m_Move->m_OffsetX = static_cast<std::int16_t>(pick(-80, 200));
        warp.m_Move->m_OffsetY = static_cast<std::int16_t>(pick(-80, 200));
        moving.Commands = {warp};
        g_CommonPalette.PaletteItems = {NoneItem(), moving};
        g_Stage.PaletteItems = {NoneItem(), moving};
        Hero().m_Hp = Hero().m_Def.nMaxHP = 999999;
        for (int i = 0; i < scene.shots; ++i) {
            cEdShot def = ShotOf(pick(0, 2), pick(0, 1));
            if (pick(0, 9) == 0) {
                def.m_Power = 1;
                def.m_ItemPalette = static_cast<std::uint8_t>(pick(1, 2));
                def.m_ItemIndex = 1;
            }
            AddShot(pick(1, 4), pick(200, 540), pick(200, 460), def);
        }
        for (int i = 0; i < scene.shots / 10; ++i)
            AddShot(pick(1, 4), pick(40, 340), pick(40, 340), ShotOf(1, 1));
        cTraceRecorder* const saved = g_Trace;
        if (!traced) g_Trace = nullptr;
        for (int step = 0; step < 6; ++step) {
            UpdateActivity();
            CheckHits();
        }
        g_Trace = saved;
        return Take();
    }
};

// The same scenes, with the trace (which has every trigger counted) and
// without (hits then pass over what they cannot change).
TEST_F(HitFollowUp, GoesOnAsAWholeLookAfterEveryHitWould)
{
    for (const Scene& scene : kScenes) {
        int deaths = 0, summoned = 0, contacts = 0;
        for (const bool traced : {true, false})
            for (unsigned seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << scene.name << " seed " << seed << (traced ? " traced" : ""));
                const Outcome whole = PlayScene(scene, seed, true, traced);
                const Outcome followed = PlayScene(scene, seed, false, traced);
                EXPECT_EQ(followed.fired, whole.fired);
                EXPECT_EQ(followed.charas, whole.charas);
                EXPECT_EQ(followed.shots, whole.shots);
                EXPECT_EQ(followed.hash, whole.hash);
                for (const auto& [number, state] : followed.charas)
                    deaths += state[1] != 0 ? 1 : 0;
                summoned += static_cast<int>(followed.charas.size()) - 50;
                contacts += static_cast<int>(followed.contacts.size());
            }
        EXPECT_GT(deaths, scene.deaths) << scene.name;
        EXPECT_GT(summoned, scene.summoned) << scene.name;
        EXPECT_GT(contacts, scene.contacts) << scene.name;
    }
}

// A character of a contact scene: its group, box, HP and body power, the
// character it targets (its index in the scene, or -1) and what its death
// runs.
struct Body {
    int group = 1;
    CharaBox box;
    int hp = 10;
    int power = 0;
    int target = -1;
    std::vector<cEdCommand> death = {};
    // The commands of an item it carries, given to the hero at its death.
    std::vector<cEdCommand> gift = {};
};

// An item command that moves the hero by an offset.
cEdCommand MoveHero(int dx, int dy)
{
    cEdCommand warp = Command(kListWarp);
    warp.m_ListKind = 1;
    MakeMovePart(warp.m_Move);
    warp.m_Move->m_TargetMode = 2;
    warp.m_Move->m_MirrorX = 0;
    warp.m_Move->m_OffsetX = static_cast<std::int16_t>(dx);
    warp.m_Move->m_OffsetY = static_cast<std::int16_t>(dy);
    return warp;
}

// A scene in which a contact kills a character whose death moves another,
// and the contacts that act in the pass, as pairs of the scene's
// characters (the hero -1) in the order the pass meets them: the lower
// group's first. The hero stands at (600, 600), inside the stage, with the
// body power given.
struct ContactCase {
    const char* name;
    std::vector<Body> bodies;
    std::vector<std::pair<int, int>> met;
    int heroPower = 0;
};

void PrintTo(const ContactCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContactFollowUp : public HitFollowUp, public testing::WithParamInterface<ContactCase> {
protected:
    // One check of the scene, the contacts given by the scene's indices.
    Outcome PlayContacts(bool whole)
    {
        Build(1);
        PlaceHero(600, 600);
        LookAgainWholeAfterFlows(whole);
        Hero().m_Def.nBodyPower = GetParam().heroPower;
        const std::vector<Body>& bodies = GetParam().bodies;
        std::vector<cNpcObj*> placed;
        for (const Body& b : bodies) {
            cNpcObj& c = Dying(b.group, b.box, b.hp, b.death);
            c.m_Def.nBodyPower = b.power;
            if (!b.gift.empty()) {
                cEdItem def;
                def.Clear();
                def.nGraphicNo = 3;
                def.Commands = b.gift;
                cItemObj item;
                item.SetupItem(-1, def, 0);
                item.m_Present = 1;
                c.m_CarriedItem = std::make_shared<const cItemObj>(item);
            }
            placed.push_back(&c);
        }
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].target >= 0)
                stage.SetTarget(*placed[i],
                                placed[static_cast<std::size_t>(bodies[i].target)]->m_ObjNo);
        UpdateActivity();
        CheckHits();
        Outcome out = Take();
        const int first = placed.front()->m_ObjNo;
        for (auto& [a, b] : out.contacts) {
            a -= first;
            b -= first;
        }
        return out;
    }
};

TEST_P(ContactFollowUp, GoesOnAsAWholeLookWould)
{
    const Outcome whole = PlayContacts(true);
    const Outcome followed = PlayContacts(false);
    EXPECT_EQ(whole.contacts, GetParam().met);
    EXPECT_EQ(followed.contacts, whole.contacts);
    EXPECT_EQ(followed.fired, whole.fired);
    EXPECT_EQ(followed.charas, whole.charas);
    EXPECT_EQ(followed.hash, whole.hash);
}

// Boxes of 16 x 16: growing from size 1 to 3 moves a box by (-16, -32),
// to size 2 by (-8, -16). Mostly character 0, of body power, kills 1, whose
// death moves its target 2 onto another, whose pair with it comes after
// the killing contact in the order (the pass meets it then), or before it
// (the pass has gone past it).
const ContactCase kContactCases[] = {
    {"GrowsItsTargetOntoALaterOne",
     {{1, {100, 100}, 10, 1},
      {2, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {3, {300, 300}},
      {4, {290, 270}}},
     {{0, 1}, {2, 3}}},
    // 2 touches 3 till it moves.
    {"MovesItsTargetAwayOntoAnother",
     {{1, {100, 100}, 10, 1},
      {2, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {3, {300, 300}},
      {4, {310, 300}},
      {4, {280, 260}}},
     {{0, 1}, {2, 4}}},
    {"MovesItsTargetOntoOneOfALowerGroup",
     {{1, {100, 100}, 10, 1},
      {3, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {4, {300, 300}},
      {2, {290, 270}}},
     {{0, 1}, {3, 2}}},
    {"MovesItsTargetIntoAPairOfGroupsPast",
     {{1, {100, 100}, 10, 1},
      {3, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {2, {300, 300}},
      {1, {290, 270}}},
     {{0, 1}}},
    {"MovesItsTargetOntoOneAfterTheKillerInItsGroup",
     {{1, {100, 100}, 10, 1},
      {3, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {3, {300, 300}},
      {1, {290, 270}}},
     {{0, 1}, {3, 2}}},
    // 1 kills 2 here.
    {"MovesItsTargetOntoOneBeforeTheKillerInItsGroup",
     {{1, {290, 270}},
      {1, {100, 100}, 10, 1},
      {3, {108, 100}, 1, 0, 3, {GrowTarget(3)}},
      {3, {300, 300}}},
     {{1, 2}}},
    // The hero kills 0, whose item moves the hero onto 1.
    {"GivesTheKillerAnItemThatMovesItOntoALaterOne",
     {{1, {608, 600}, 1, 0, -1, {}, {MoveHero(200, 0)}}, {2, {810, 600}}},
     {{-1, 0}, {-1, 1}},
     1},
    // 3 kills 2 where it was moved, and 2's death moves 4 onto 5.
    {"StartsDeathsInARow",
     {{1, {100, 100}, 10, 1},
      {2, {108, 100}, 1, 0, 2, {GrowTarget(3)}},
      {3, {300, 300}, 1, 0, 4, {GrowTarget(2)}},
      {4, {290, 270}, 10, 1},
      {3, {500, 300}},
      {4, {480, 280}}},
     {{0, 1}, {2, 3}, {4, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContactFollowUp, testing::ValuesIn(kContactCases),
                         [](const testing::TestParamInfo<ContactCase>& info) {
                             return std::string(info.param.name);
                         });

// N characters standing apart die from the shots lying on them in one
// sub-step, each death firing a shot and summoning a character, beside a
// pile of lasting shots of another group elsewhere.
class CrowdDeaths : public HitFollowUp {
protected:
    static constexpr int kPile = 6000;

    // The work of a sub-step in which n characters die, and the kind of
    // work it took past the play fuzzer's bound (or null).
    struct Deaths {
        std::int64_t work;
        const char* past;
    };

    std::int64_t WorkOfDeaths(int n, bool whole) { return Die(n, whole).work; }

    Deaths Die(int n, bool whole)
    {
        Build(1);
        PlaceHero(20, 20);
        LookAgainWholeAfterFlows(whole);
        cEdChara made;
        made.Clear();
        made.nOperator = 1;
        made.nGraphicNo = 2;
        made.nGroup = 3;
        made.nMaxHP = 10;
        made.nFlying = 1;
        g_Stage.PaletteCharas.push_back(made);
        for (int i = 0; i < kPile; ++i)
            AddShot(2, 900 + i % 40, 700 + i % 30, ShotOf(1, 1));
        for (int i = 0; i < n; ++i) {
            const double x = 100 + 24 * (i % 30);
            const double y = 100 + 24 * (i / 30);
            Dying(1, {x, y}, 1, {Fire(4, 2, 0, 0), test::SummonFromStagePalette(1)});
            AddShot(0, x, y, ShotOf(1, 0));
        }
        const cTraceRecorder* const saved = g_Trace;
        g_Trace = nullptr;
        const WorldWorkCount before = WorldWork();
        const cAliveSamples alive;
        NoteSubStepStart(stage);
        UpdateActivity();
        CheckHits();
        g_Trace = const_cast<cTraceRecorder*>(saved);
        int dead = 0;
        for (const cNpcObj& c : stage.m_CharaList)
            dead += c.m_Dying;
        EXPECT_EQ(dead, n);
        return {HitCheckWork(), WorkPastBound(WorldWork() - before, alive, stage)};
    }
};

TEST_F(CrowdDeaths, CostWhatTheyChange)
{
    const std::int64_t base = WorkOfDeaths(0, false);
    std::int64_t previous = 0;
    for (const int n : {100, 200, 400}) {
        SCOPED_TRACE(n);
        const std::int64_t work = WorkOfDeaths(n, false) - base;
        // A few dozen units for each death (its pair, the shot and the
        // character it adds), whatever the pile.
        EXPECT_LT(work, 64 * n);
        if (previous != 0) {
            EXPECT_LT(work, 3 * previous);
        }
        previous = work;
    }
    // A whole look after every death reads the pile again each time.
    EXPECT_GT(WorkOfDeaths(100, true) - base, 100 * kPile);
}

// The play fuzzer's bound holds a sub-step of hundreds of deaths in a pile
// to what is alive, and trips when each death reads the pile again.
TEST_F(CrowdDeaths, TripTheBoundOnlyWhenEachReadsThePileAgain)
{
    const Deaths followed = Die(400, false);
    EXPECT_EQ(followed.past, nullptr) << followed.past;
    const Deaths whole = Die(400, true);
    ASSERT_NE(whole.past, nullptr);
    EXPECT_STREQ(whole.past, "object");
}

// The cross-checks of builds with assertions compare a follow-up with a
// whole look at the crowd: spread over as many follow-ups as the look
// holds entries and pairs, they cost a follow-up about one entry, and the
// deaths in a pile take one of them rather than one in every 64 deaths.
TEST_F(CrowdDeaths, CrossChecksSpreadOverTheCrowd)
{
    if (!cSampledCheck::kMade) GTEST_SKIP() << "builds without assertions make no check";
    constexpr int kDeaths = 400;
    auto checkReads = [] { return LooksForACheck().looked; };
    const std::int64_t before = checkReads();
    WorkOfDeaths(kDeaths, false);
    EXPECT_LT(checkReads() - before, 2 * (kPile + 4 * kDeaths));
}


// The cross-checks of builds with assertions are not the world's work: a
// crowd's sub-steps count the same whether a check fell in them or not
// (one follow-up in 64 or more is checked, over the whole program).
TEST_F(HitFollowUp, CrossChecksCountNoWorldWork)
{
    const Scene& crowd = kScenes[1];
    std::set<std::int64_t> counted;
    const std::int64_t checkReads = LooksForACheck().looked;
    for (int run = 0; run < 40; ++run) {
        const WorldWorkCount before = WorldWork();
        PlayScene(crowd, 1, false, false);
        counted.insert((WorldWork() - before).objects);
    }
    if (cSampledCheck::kMade) {
        EXPECT_GT(LooksForACheck().looked, checkReads) << "no check fell in the runs";
    }
    EXPECT_EQ(counted.size(), 1u);
}

} // namespace
