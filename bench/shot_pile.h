#pragma once
// A pile of lasting shots: eight computer characters of group 1, standing
// close together, fire a burst of 255 shots every tenth of a second that
// fly a little way and stop, never to expire; the shots collide with shots
// and pierce, so that the pile grows to the shot cap within a few seconds,
// crowded into a few cells. Four characters stand in the pile, two of group
// 0 and two of group 2, with hit points that last; each fires a few weak
// shots into the pile every half second, which the pile cancels. Used by the
// world-step benchmark.

#include <cstdint>

#include "bench/contact_stress.h"
#include "data/ed_command.h"
#include "data/ed_flow.h"
#include "data/ed_palette.h"
#include "data/ed_shot.h"
#include "data/ed_stage.h"

namespace pile {

inline constexpr int kWidth = 40;
inline constexpr int kHeight = 30;
inline constexpr int kShooters = 8;

inline cEdCommand Wait(int tenths)
{
    cEdCommand command;
    command.Clear();
    command.m_Kind = 1;
    command.m_Time = static_cast<std::int16_t>(tenths);
    return command;
}

// A burst of shots that stop a little way out and stay.
inline cEdCommand Burst(int count, int strength)
{
    cEdCommand command = stress::FanShot();
    cEdShot& shot = *command.m_Shot;
    shot.m_Count = static_cast<std::uint8_t>(count);
    shot.m_MoveTimeOn = 1;
    shot.m_MoveTime = 2;
    shot.m_StopAtEnd = 1;
    shot.m_Pierce = 1;
    shot.m_HitShots = 1;
    shot.m_Strength = static_cast<std::int8_t>(strength);
    return command;
}

inline cEdChara Standing(int x, int y, int group)
{
    cEdChara chara = NoneChara();
    chara.nOperator = 1;
    chara.nGraphicNo = 2;
    chara.nX = static_cast<std::int16_t>(x);
    chara.nY = static_cast<std::int16_t>(y);
    chara.nGroup = static_cast<std::uint8_t>(group);
    chara.nFlying = 1;
    chara.nCharaOption8 = 3; // always active
    chara.nMaxHP = 999999;
    chara.nCarriedItem = -1;
    return chara;
}

inline cEdFlow Loop(std::vector<cEdCommand> commands)
{
    cEdFlow flow;
    flow.Clear();
    flow.m_Trigger = 0;
    flow.m_Commands = std::move(commands);
    return flow;
}

// Fills the live stage at a speed level (1 to 10 give that many sub-steps).
inline void MakeStage(int speedLevel)
{
    cEdStage stage = stress::OpenStage(kWidth, kHeight, speedLevel);
    stage.PlacedCharas.push_back(stress::FloatingHero());
    for (int i = 0; i < kShooters; ++i) {
        cEdChara shooter = Standing(18 + i % 4, 14 + i / 4, 1);
        shooter.nInvincible = 2;
        shooter.Flows = {Loop({Burst(255, 3), Wait(1)})};
        stage.PlacedCharas.push_back(shooter);
    }
    for (int i = 0; i < 4; ++i) {
        cEdChara target = Standing(18 + i, 15 - i % 2, i < 2 ? 0 : 2);
        target.Flows = {Loop({Burst(4, 1), Wait(5)})};
        stage.PlacedCharas.push_back(target);
    }
    g_Stage = stage;
    g_StageAtStart.CopySettingsFrom(g_Stage);
}

} // namespace pile
