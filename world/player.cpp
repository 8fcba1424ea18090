// The player character: set-up, its flying mode at run time, its boxes and
// their test-play display, the view that follows it, its moves and screen
// box, the items it touches.

#include "world/player_obj.h"

#include <algorithm>

#include "core/checked_access.h"
#include "data/ed_stage.h"
#include "world/body_boxes.h"
#include "world/input_state.h"
#include "world/running_stage.h"
#include "world/trunc.h"

namespace {

// The first palette number of the four shades of each box colour choice.
constexpr std::int32_t kBoxColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};

// A choice outside 0 to 7 takes the nearest end: 9 gives palette number 236, and -1 gives 208.
std::int32_t BoxColour(int choice)
{
    return kBoxColours[std::clamp(choice, 0, 7)];
}

// The body of a walking or flying player, from the stage's settings.
BoxSize BodySize(bool flying)
{
    // The stage keeps separate sizes and bottom flags for the walking and the flying body, and the
    // caller decides which one applies.
    if (flying)
        return {g_Stage.nPlayerFlyBoxW, g_Stage.nPlayerFlyBoxH, g_Stage.bPlayerFlyBoxBottom};
    return {g_Stage.nPlayerBoxW, g_Stage.nPlayerBoxH, g_Stage.bPlayerBoxBottom};
}

// The view follows a position along one axis, never past its limits (the
// minimum wins when the stage is smaller than the view).
void Follow(cScrollAxis& axis, double pos)
{
    // The test is >=, so a view that only touches the maximum is also set back. With minimum 0,
    // maximum 1000 and view size 640, a position of 500 becomes 360. With a maximum of 500 the end
    // would be -140, so the minimum 0 is taken.
    axis.m_Pos = pos;
    if (axis.m_Pos < axis.m_Min) {
        axis.m_Pos = axis.m_Min;
    } else if (axis.m_Pos + axis.m_ViewSize >= axis.m_Max) {
        axis.m_Pos = std::max<double>(axis.m_Max - axis.m_ViewSize, axis.m_Min);
    }
}

} // namespace

cPlayerObj::cPlayerObj()
{
    m_IsPlayer = 1;
}

cPlayerObj::~cPlayerObj() = default;

void cPlayerObj::SetupPlayer(int number, cEdChara& def, double x, double y)
{
    // The definition is passed by reference, so a size of 0 is written back as 1 in the definition
    // itself.
    if (def.nSize == 0) def.nSize = 1;
    Setup(&def, x, y, 0);
    // At set-up only flying modes 1 to 3 take the flying body. SetPlayerFlyMode below derives the
    // sizes again from the flying state that results.
    const BoxSize body = BodySize(def.nFlying != 0 && def.nFlying <= 3);
    SetupObj(number, def.nOperator, def.nInputNo, def.nGroup, def.nGraphicNo, nullptr, 0,
             BodyOffsetX(body), BodyOffsetY(body), body.width, body.height, 32, 32, 1, 0, 0);
    m_Input = &VecAt(g_InputState, def.nInputNo);
    // With rescale 0 the definition's scale is not applied here; SetScale follows.
    SetPlayerFlyMode(def.nFlying, 0);
    SetScale(def.nSize, 1);
    m_SpeedFactor = 0;
    m_Facing = m_PrevFacing = def.nFacing;
    m_JumpLatch = 0;
    m_JumpForbid = 0;
    m_JumpHold = 0;
    m_JumpReady = 1;
    m_DirLock = m_ButtonLock = 0;
    m_BlockEffect = 0;
    m_BlockEffectOn = 0;
    m_ItemBlockDelay = 0;
    // Sub-steps below 1 count as 1: 4 sub-steps give 1.0, and 0.5 gives 4.0.
    m_AccelUnit = 4.0 / (g_Stage.dSubSteps >= 1.0 ? g_Stage.dSubSteps : 1.0);
    m_Jumped = 0;
    BuildBoxDisplay();
    m_PendingFlowChanges.clear();
    InstallFlows(m_Def.Flows, m_Facing, 0, -1);
}

void cPlayerObj::SetPlayerFlyMode(int mode, int rescale)
{
    const std::int32_t wasFlying = m_Flying;
    m_Def.nFlying = static_cast<std::uint8_t>(mode);
    SetFlyMode(mode);
    // A change of flying state gives two flow runs of crush grace, and RunFlows counts it down by
    // one on each run.
    if (m_Flying != wasFlying) m_CrushGrace = 2;
    // Leaving flight stops all speed and inertia.
    if (wasFlying && !m_Flying) {
        m_SpeedX = m_SpeedY = 0;
        m_InertiaX = m_InertiaY = 0;
    }
    // The sizes come from the state SetFlyMode left, which can differ from the mode asked for. The
    // picture is always 32 by 32, and the copies with the 0 suffix are reset together with it.
    const BoxSize body = BodySize(m_Flying != 0);
    m_Width = m_Width0 = body.width;
    m_Height = m_Height0 = body.height;
    m_PicWidth = m_PicWidth0 = 32;
    m_PicHeight = m_PicHeight0 = 32;
    m_PicOffX = m_PicOffX0 = BodyOffsetX(body);
    m_PicOffY = m_PicOffY0 = BodyOffsetY(body);
    SetContactBox(*this, m_Def.nBoxKind,
                  {{g_Stage.nPlayerShotHitW, g_Stage.nPlayerShotHitH, 0},
                   {g_Stage.nPlayerShotW, g_Stage.nPlayerShotH, 0},
                   {g_Stage.nPlayerHitW, g_Stage.nPlayerHitH, g_Stage.bPlayerHitBottom},
                   {g_Stage.nPlayerFlyHitW, g_Stage.nPlayerFlyHitH, g_Stage.bPlayerFlyHitBottom}});
    // The shot box and the item box are centred on the picture offset.
    CentreBox(m_HitB, g_Stage.nPlayerShotHitW, g_Stage.nPlayerShotHitH, m_PicOffX, m_PicOffY);
    CentreBox(m_ItemBox, g_Stage.nPlayerPickW, g_Stage.nPlayerPickH, m_PicOffX, m_PicOffY);
    // The definition's size scales the body sizes and all three boxes.
    if (rescale) {
        const int s = m_Def.nSize;
        ScaleSizes(s);
        m_HitA.Scale(s);
        m_HitB.Scale(s);
        m_ItemBox.Scale(s);
    }
    // The display entries copy the box sizes, so they must be rebuilt after every size change.
    BuildBoxDisplay();
}

void cPlayerObj::BuildBoxDisplay()
{
    // The list is cleared first, so each call leaves exactly four entries.
    m_BoxDisplay.clear();
    auto add = [this](int kind, int width, int height, int mode, int colour) {
        BoxDisplay entry;
        entry.m_Kind = kind;
        entry.m_Mode = mode;
        entry.m_Colour = BoxColour(colour);
        entry.m_Width = width;
        entry.m_Height = height;
        m_BoxDisplay.push_back(entry);
    };
    add(0, m_Width, m_Height, g_Stage.nShowBox, g_Stage.nColorBox);
    add(2, m_ItemBox.m_Width, m_ItemBox.m_Height, g_Stage.nShowPick, g_Stage.nColorPick);
    add(1, m_HitA.m_Width, m_HitA.m_Height, g_Stage.nShowHit, g_Stage.nColorHit);
    add(3, m_HitB.m_Width, m_HitB.m_Height, g_Stage.nShowShotHit, g_Stage.nColorShotHit);
    // The smallest box is drawn last, on top; equal areas keep their order.
    std::stable_sort(
        m_BoxDisplay.begin(), m_BoxDisplay.end(), [](const BoxDisplay& a, const BoxDisplay& b) {
            // Areas are compared in 64 bits, so large boxes cannot overflow an int product. A 40
            // by 40 item box (1600) sorts before a 20 by 30 body (600).
            return std::int64_t{a.m_Width} * a.m_Height > std::int64_t{b.m_Width} * b.m_Height;
        });
}

// Only the three boxes this class adds are scaled, and the scale is returned unchanged.
int cPlayerObj::ScaleHitBox(int scale)
{
    m_HitA.Scale(scale);
    m_HitB.Scale(scale);
    m_ItemBox.Scale(scale);
    return scale;
}

void cPlayerObj::UpdateHitBoxX()
{
    // All three boxes take the truncated position, and then the change is noted.
    const int xi = TruncToInt(m_X);
    m_HitA.PlaceX(xi);
    m_HitB.PlaceX(xi);
    m_ItemBox.PlaceX(xi);
    NoteHitChange(*this);
}

void cPlayerObj::UpdateHitBoxY()
{
    const int yi = TruncToInt(m_Y);
    m_HitA.PlaceY(yi);
    m_HitB.PlaceY(yi);
    m_ItemBox.PlaceY(yi);
    NoteHitChange(*this);
}

int cPlayerObj::OnMovedX()
{
    cScrollAxis& axis = RunStage().m_ScrollX;
    // The view is centred on the body in a 640 by 480 screen: a width of 24 puts the view at m_X -
    // 308. An auto-scrolling axis is left alone. The edge check gets 0 when flying and 1 when
    // walking.
    if (!axis.m_Auto) Follow(axis, m_X - (320 - (m_Width >> 1)));
    UpdateEdgeX(m_Flying ? 0 : 1);
    return 0;
}

int cPlayerObj::OnMovedY()
{
    cScrollAxis& axis = RunStage().m_ScrollY;
    // The same centring uses half the screen height, and the edge check's result is passed on.
    if (!axis.m_Auto) Follow(axis, m_Y - (240 - (m_Height >> 1)));
    return UpdateEdgeY(m_Flying ? 0 : 1);
}

int cPlayerObj::MoveX()
{
    // Knockback replaces the speed outright and skips inertia for this step.
    if (m_KnockX != 0) {
        m_SpeedX = m_KnockX;
    } else if (m_InertiaX != 0) {
        DecayInertia(m_InertiaX, m_DecelX);
        if (m_BlockEffectOn && m_BlockEffect == 3) {
            // A speed-change block makes the inertia grow in its own direction.
            const double amount = FrameToSubStep(m_AccelUnit) * (m_SpeedFactor - 1);
            if (m_InertiaX > 0) {
                m_InertiaX += amount;
                if (m_InertiaX < 0) m_InertiaX = 0;
            } else {
                m_InertiaX -= amount;
                if (m_InertiaX > 0) m_InertiaX = 0;
            }
        }
        m_SpeedX += m_InertiaX;
    }
    StepX(-1);
    OnMovedX();
    return 0;
}

int cPlayerObj::MoveY()
{
    ApplyKnockbackY();
    // Vertical inertia applies only while flying and without vertical knockback.
    if (m_Flying && m_KnockY == 0 && m_InertiaY != 0) {
        DecayInertia(m_InertiaY, m_DecelY);
        m_SpeedY += m_InertiaY;
    }
    const int c = StepY(m_Flying ? 0 : 2);
    OnMovedY();
    // When walking, StepY results 5 and 6 are reported as 7.
    if (!m_Flying && (c == 5 || c == 6)) return 7;
    return c;
}

void cPlayerObj::AddGraphicPopup(int graphicKind, int graphicNo, int frame)
{
    RunStage().m_MessageList.emplace_back(
        2, std::string(), graphicKind, static_cast<std::int16_t>(graphicNo),
        static_cast<std::int16_t>(frame), 4, 0, 0, 0, 0, 0, 2, 30, 0, m_ObjNo, 0, 0);
}

void cPlayerObj::UpdatePlayerScreenBox()
{
    const cRunningStage& stage = RunStage();
    const cScrollAxis& ax = stage.m_ScrollX;
    const cScrollAxis& ay = stage.m_ScrollY;
    // An auto-scrolling axis truncates the position and the view separately; otherwise the
    // difference is truncated. With x 10.2, view 0.5 and offset 4, the first way gives 6 and the
    // second gives 5.
    if (ax.m_Auto)
        m_ScrLeft = TruncToInt(m_X) - TruncToInt(ax.m_Pos) - m_PicOffX;
    else
        m_ScrLeft = TruncToInt(m_X - ax.m_Pos - m_PicOffX);
    if (ay.m_Auto)
        m_ScrTop = TruncToInt(m_Y) - TruncToInt(ay.m_Pos) - m_PicOffY;
    else
        m_ScrTop = TruncToInt(m_Y - ay.m_Pos - m_PicOffY);
    // Right and bottom are inclusive: a 32-wide picture at left 100 ends at 131.
    m_ScrRight = m_ScrLeft + m_PicWidth - 1;
    m_ScrBottom = m_ScrTop + m_PicHeight - 1;
}
