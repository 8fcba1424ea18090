// The play step's life check: after a character's flows took another out
// of life, it erases those asked to vanish and kills those without hit
// points, in list order, with their sounds and death flows. It visits only
// the characters out of life, and gives what a walk over every character
// gives: the same deaths in the same order, the same sounds, the same
// characters left, however the deaths' flows change the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data/ed_shot.h"
#include "world/code_vars.h"
#include "world/command_status.h"
#include "world/flow_fixture.h"
#include "world/status_ops.h"
#include "world/trace.h"
#include "world/work_meter.h"

namespace {

using test::Command;
using test::Flow;

constexpr int kTriggerAlways = 0;
constexpr int kTriggerDeath = 3;
constexpr int kStatusOperation = 22;
constexpr int kStatusSwitch = 23;
constexpr int kStatusHp = 1;
constexpr int kStatusMaxHp = 3;

// Sets a status of the character (object 0) or of its target (1) to a constant.
cEdCommand SetStatus(int object, int status, int value)
{
    cEdCommand command = Command(kStatusOperation);
    command.m_Params.assign(18, 0);
    command.m_Params[3] = object;
    command.m_Params[4] = status;
    command.m_Params[7] = value;
    return command;
}

// Asks the character (object 0) or its target (1) to vanish.
cEdCommand Vanish(int object)
{
    return Command(kStatusSwitch, 0, {object, 0, 1});
}

// The life check as the walk over every character that it stands for.
int WholeWalkLifeCheck(cGamePlay& play)
{
    cRunningStage& stage = play;
    cPlayerObj& player = play.Player.front();
    auto cleared = [&stage] {
        stage.ScenePrepareResults();
        stage.ScenePhase(PHASE_CLEAR, 0);
    };
    if (player.m_Hp <= 0) {
        WorldServices().PlaySe(8);
        if (player.KillChara() == 1) cleared();
        return 1;
    }
    for (auto walk = play.WalkCharas(); !walk.Done(); walk.Next()) {
        cNpcObj& chara = *walk;
        if (chara.m_Vanish) {
            play.EraseChara(walk.Node());
            continue;
        }
        if (chara.m_Hp > 0) continue;
        const int r = play.HandleFatalHit(chara);
        if (g_System.bKeepDefeated) {
            if (r == 1) {
                play.EraseChara(walk.Node());
                return 1;
            }
            WorldServices().PlaySe(9);
            if (r) return 1;
        } else {
            play.EraseChara(walk.Node());
            if (r) return 1;
        }
    }
    return 0;
}

// What the checks of a scene left: their answers, the sounds, the triggers
// fired in order, every character's number, hit points, death and vanish,
// the player's, the score and the phase.
struct Outcome {
    std::vector<int> answers;
    std::vector<std::uint32_t> sounds;
    std::vector<std::string> fired;
    std::vector<std::tuple<int, int, int, int>> charas;
    std::tuple<int, int> player;
    int score = 0;
    int phase = 0;
    bool operator==(const Outcome&) const = default;
};

class LifeCheck : public test::FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        m_SavedProgress = g_Progress;
    }

    // A new play of the stage as it is defined now.
    void Fresh()
    {
        g_Progress = m_SavedProgress;
        m_Play.reset();
        m_Play = std::make_unique<cGamePlay>();
        m_Services = std::make_unique<cRecordingServices>();
        SetWorldServices(m_Services.get());
        Start();
    }

    std::vector<int> Numbers()
    {
        std::vector<int> numbers;
        for (const cNpcObj& chara : Play().m_CharaList)
            numbers.push_back(chara.m_ObjNo);
        return numbers;
    }

    // A random scene: characters whose deaths take their targets (ahead or
    // behind them in the list) out of life and summon characters born with
    // or without hit points, taken out of life in every way the flows have,
    // some brought back, some left dying; three checks, whole walk or not.
    Outcome PlayScene(unsigned seed, bool whole)
    {
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        g_Stage.PlacedCharas.resize(1);
        g_System.bKeepDefeated = pick(0, 1);
        cEdChara none;
        none.Clear();
        g_Stage.PaletteCharas = {none};
        for (int hp : {0, 1}) {
            cEdChara made;
            made.Clear();
            made.nOperator = 1;
            made.nGraphicNo = 2;
            made.nMaxHP = hp;
            made.nCarriedItem = -1;
            g_Stage.PaletteCharas.push_back(made);
        }
        const int count = pick(2, 30);
        for (int i = 0; i < count; ++i) {
            cEdChara& def = AddChara(8 + pick(0, 20), 10);
            def.nMaxHP = pick(1, 3);
            std::vector<cEdCommand> death;
            for (int k = pick(0, 3); k > 0; --k) {
                switch (pick(0, 4)) {
                case 0:
                    death.push_back(SetStatus(1, kStatusHp, 0));
                    break;
                case 1:
                    death.push_back(SetStatus(1, kStatusMaxHp, 0));
                    break;
                case 2:
                    death.push_back(Vanish(1));
                    break;
                default:
                    death.push_back(test::SummonFromStagePalette(pick(1, 2)));
                    break;
                }
            }
            def.Flows = {Flow(kTriggerDeath, death)};
        }
        Fresh();
        cGamePlay& play = Play();
        const std::vector<int> placed = Numbers();
        auto number = [&] { return placed[static_cast<std::size_t>(pick(0, count - 1))]; };
        for (int n : placed)
            play.SetTarget(*play.FindCharaByNumber(n), number());
        const int hp = CodeCharaVarIndex("hp");
        const int maxHp = CodeCharaVarIndex("mhp");
        cTraceRecorder trace;
        Outcome out;
        for (int round = 0; round < 3; ++round) {
            for (int n : Numbers()) {
                cCharaObj* c = play.FindCharaByNumber(n);
                if (!c) continue;
                switch (pick(0, 11)) {
                case 0:
                    c->ChangeHp(-999, 1, 0);
                    break;
                case 1:
                    StatusOperation2(*c, Vanish(0));
                    break;
                case 2:
                    ExecStatusOperation(*c, SetStatus(0, kStatusMaxHp, 0));
                    break;
                case 3:
                    c->ChangeHp(-999, 1, 0);
                    c->ChangeHp(2, 1, 0);
                    break;
                case 4:
                    c->ChangeHp(-999, 1, 0);
                    play.HandleFatalHit(*c);
                    break;
                case 5:
                    WriteCodeCharaVar(*c, pick(0, 1) ? hp : maxHp, 0, *c);
                    break;
                case 6:
                    if (pick(0, 5) == 0) c->m_Operator = 0;
                    break;
                default:
                    break;
                }
            }
            out.answers.push_back(whole ? WholeWalkLifeCheck(play) : play.CheckPlayerLife());
        }
        out.sounds = m_Services->m_Sounds;
        out.fired = trace.LinesStartingWith("fire ");
        for (const cNpcObj& c : play.m_CharaList)
            out.charas.emplace_back(c.m_ObjNo, c.m_Hp, c.m_Dying, c.m_Vanish);
        out.player = {Player().m_Hp, Player().m_Dying};
        out.score = g_Progress.nStageScore;
        out.phase = play.m_Phase;
        return out;
    }

    cSaveData m_SavedProgress;
};

TEST_F(LifeCheck, VisitingOnlyTheCharactersOutOfLifeGivesWhatTheWholeWalkGives)
{
    int deaths = 0;
    int keptDying = 0;
    int playerDeaths = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Outcome whole = PlayScene(seed, true);
        const Outcome watched = PlayScene(seed, false);
        ASSERT_EQ(watched, whole);
        deaths += static_cast<int>(whole.fired.size());
        for (const auto& c : whole.charas)
            keptDying += std::get<2>(c);
        playerDeaths += std::get<1>(whole.player);
    }
    // The scenes reach what they are for.
    EXPECT_GT(deaths, 1000);
    EXPECT_GT(keptDying, 100);
    EXPECT_GT(playerDeaths, 5);
}

TEST_F(LifeCheck, ACheckCostsTheCharactersOutOfLifeNotTheCrowd)
{
    for (int i = 0; i < 2000; ++i)
        AddChara(8 + i % 20, 10).nMaxHP = 5;
    Fresh();
    cGamePlay& play = Play();
    cNpcObj& last = play.m_CharaList.back();
    const int lastNo = last.m_ObjNo;
    last.ChangeHp(-5, 1, 0);
    const WorldWorkCount before = WorldWork();
    EXPECT_EQ(play.CheckPlayerLife(), 0);
    const std::int64_t steps = (WorldWork() - before).objects;
    EXPECT_EQ(play.FindCharaByNumber(lastNo), nullptr) << "killed and erased";
    EXPECT_EQ(play.m_CharaList.size(), 1999u);
    EXPECT_LE(steps, 2) << "a walk over the crowd counts 2,000";
}

// Each character's flows take the next one out of life every sub-step: a
// check after every other character's flows.
TEST_F(LifeCheck, AFrameOfChainedDeathsCostsTheDeathsNotTheCrowdForEach)
{
    constexpr int kCount = 400;
    for (int i = 0; i < kCount; ++i) {
        cEdChara& def = AddChara(6 + i % 10, 10);
        def.nMaxHP = 5;
        def.Flows = {Flow(kTriggerAlways, {SetStatus(1, kStatusHp, 0)})};
    }
    Fresh();
    cGamePlay& play = Play();
    const std::vector<int> numbers = Numbers();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        play.SetTarget(*play.FindCharaByNumber(numbers[i]),
                       i + 1 < numbers.size() ? numbers[i + 1] : -1);
    const WorldWorkCount before = WorldWork();
    Frame();
    const std::int64_t steps = (WorldWork() - before).objects;
    EXPECT_EQ(play.m_CharaList.size(), static_cast<std::size_t>(kCount / 2))
        << "every other character was killed";
    EXPECT_LT(steps, 16 * kCount) << "a walk over the crowd at each death counts about "
                                  << kCount * kCount * 3 / 8;
}

// The check's walk over the watch counts each watched character it passes:
// each taken out of life and brought back before the check (it leaves the
// watch as the walk passes it), and each out of life, at which it stops.
TEST_F(LifeCheck, TheCheckCountsTheWatchedCharactersItPasses)
{
    struct Case {
        int out;
        int back;
    };
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{6, 9}}) {
        SCOPED_TRACE(testing::Message() << c.out << " out of life, " << c.back << " back");
        g_Stage.PlacedCharas.resize(1);
        for (int i = 0; i < 40; ++i)
            AddChara(8 + i % 20, 10).nMaxHP = 5;
        Fresh();
        cGamePlay& play = Play();
        std::vector<cNpcObj*> charas;
        for (cNpcObj& chara : play.m_CharaList)
            charas.push_back(&chara);
        // Every other character leaves life: left there and brought back in
        // turn, and brought back once `out` are left.
        for (int i = 0; i < c.out + c.back; ++i) {
            cNpcObj& chara = *charas[static_cast<std::size_t>(2 * i + 1)];
            chara.ChangeHp(-5, 1, 0);
            if (i % 2 == 1 || i >= 2 * c.out) chara.ChangeHp(2, 1, 0);
        }
        const WorldWorkCount before = WorldWork();
        EXPECT_EQ(play.CheckPlayerLife(), 0);
        EXPECT_EQ((WorldWork() - before).objects, c.out + c.back);
        EXPECT_EQ(play.m_CharaList.size(), static_cast<std::size_t>(40 - c.out));
    }
}

} // namespace
