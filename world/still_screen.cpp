// A frozen frame of the play screen that cannot differ from the one before
// it: what it would draw, and what its drawing would change of the play,
// follow the order of DrawPlayScreen (play_screen.cpp), and change with it.

#include "world/play_screen.h"

#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "media/dd_state.h"
#include "world/running_stage.h"

namespace {

// Drawing layers beyond these are never drawn with the z-order switch on.
constexpr int kDrawnLayers = 8;

bool Hidden(const cRunningStage& stage, int inPlay)
{
    return !inPlay && stage.SceneInPauseMenu() && g_System.bPauseHidesObjects;
}

bool Drawn(const cCharaObj& chara)
{
    return !g_Stage.bZOrder || chara.m_Def.nZ < kDrawnLayers;
}

// A character drawn in a frozen frame the same each time, changing
// nothing: not dying, no effect running, no gauge counting its frames down
// and no tint from the pulsing colours (the invincible one of the texture
// back end).
bool DrawnStill(const cCharaObj& chara)
{
    if (chara.m_Dying || chara.m_CharaEffect.m_Index != 0) return false;
    if (chara.m_HpGauge.m_Frames > 0 || chara.m_SpGauge.m_Frames > 0) return false;
    const int colour = chara.m_Def.nCharaOption2;
    return !(chara.m_Def.nInvincible && g_D3DState && g_System.bTintUnderD3D && colour > 0 &&
             colour < static_cast<int>(g_CycleColors.size()));
}

// What DrawChara does to a character it does not draw: one out of sight
// that acts, or a transparent one, goes on with its animation and effect.
bool StepsUndrawn(const cNpcObj& chara)
{
    return chara.m_OnScreen ? chara.m_Def.bTransparent != 0 : chara.m_Acting != 0;
}

} // namespace

bool PlayScreenStill(int inPlay)
{
    const cRunningStage& stage = RunStage();
    // At 8 bits with colour cycling the palette moves the screen's colours.
    if (!g_D3DState && g_DDBpp == 8 && g_System.bColourCycle) return false;
    if (stage.m_ScrEffect.m_Index != 0 || stage.m_Tint.m_Running) return false;
    for (const cEdLayer& layer : g_Stage.Layers)
        if (layer.bShow && (layer.bAutoX || layer.bAutoY)) return false;
    if (Hidden(stage, inPlay)) return true;
    if (!stage.m_PictureList.empty() || !stage.m_EffectList.empty() || !stage.m_MessageList.empty())
        return false;
    for (const cPlayerObj& player : stage.Player) {
        if (!DrawnStill(player)) return false;
        for (const BoxDisplay& box : player.m_BoxDisplay)
            if (box.m_Mode != 0) return false; // its shades step every frame
    }
    for (const cNpcObj& chara : stage.m_CharaList) {
        if (!Drawn(chara)) continue;
        if (chara.m_Dying) return false;
        if (!chara.m_OnScreen) continue;
        if (chara.m_HpGauge.m_Frames > 0 || chara.m_SpGauge.m_Frames > 0) return false;
        if (chara.m_Def.bTransparent) continue;
        if (!DrawnStill(chara)) return false;
        // The carried item's hint blinks on a counter of its own.
        const cItemObj* item = chara.m_CarriedItem.get();
        if (item && item->m_Carried == 1 && !item->m_Def.bHidden) return false;
    }
    return true;
}

void StepStillPlayScreen(int inPlay)
{
    cRunningStage& stage = RunStage();
    StepLayers();
    if (Hidden(stage, inPlay)) return;
    for (auto walk = stage.WalkCharas(); !walk.Done(); walk.Next()) {
        cNpcObj& chara = *walk;
        if (!Drawn(chara) || !StepsUndrawn(chara)) continue;
        chara.UpdateScreenBox();
        chara.CurrentFrame(0);
        chara.StepCharaEffect(0);
    }
    CycleColors();
}
