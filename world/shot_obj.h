#pragma once
// Shots and sword swings of a running stage. The running stage owns them
// by value in its shot list and lists their addresses by group; a fire
// request carries one volley's values through the fire pattern to every
// element it spawns.

#include <cstdint>
#include <list>

#include "core/ask_ahead.h"
#include "data/ed_shot.h"
#include "world/game_obj.h"
#include "world/obj_number_set.h"
#include "world/object_lists.h"

class cCharaObj;
class cRunningStage;
class cShotChanges;
struct DDSURFACEDATA;

// One volley of a shot command, passed to the pattern and every spawn.
struct ShotFireRequest {
    std::int32_t m_CopyNo = 0; // volley number; 0 for summons
    double m_Speed = 0;        // pixels per frame
    std::int32_t m_Angle = 0;  // degrees added to the direction's base angle
    std::int32_t m_Range = 0;  // hbl
    std::int32_t m_Time = 0;   // tenths of a second
    double m_VX = 0;           // velocity of the element being spawned, per frame
    double m_VY = 0;
    std::int32_t m_X = 0; // position of the element being spawned
    std::int32_t m_Y = 0;
    std::int32_t m_BaseX = 0; // formation start
    std::int32_t m_BaseY = 0;
    std::int32_t m_StepX = 0; // from one element to the next
    std::int32_t m_StepY = 0;
    std::int32_t m_RowStepX = 0; // from one row to the next
    std::int32_t m_RowStepY = 0;
    std::int32_t m_Width = 0; // one element in pixels
    std::int32_t m_Height = 0;
    std::int32_t m_OffsetX = 0; // the definition's offset for this volley
    std::int32_t m_OffsetY = 0;
    std::int32_t m_DirCode = 0;
};

// What a pass over the shots reads of the stage and the view: nothing a
// shot's sub-step does changes it, so it is read once for all of them.
struct cShotPass {
    // The current stage's values; with areaTest also the removal areas of
    // the player's shots and of the computer's.
    explicit cShotPass(bool areaTest);
    bool m_Carry = false; // the auto-scroll carries the shots that follow it
    double m_CarryX = 0;  // the speeds it carries them at
    double m_CarryY = 0;
    double m_MaxStep = 0; // speed limit per sub-step
    double m_OuterX = 0;  // the world's far edges
    double m_OuterY = 0;
    bool m_AreaTest = false;
    cAreaBounds m_Areas[2];
    cShotChanges* m_Changes = nullptr; // the stage's list of changed shots
};

class cShotObj : public cGameObj {
public:
    cShotObj();
    cShotObj(const cShotObj&) = default;
    cShotObj(cShotObj&&) = default;
    cShotObj& operator=(const cShotObj&) = default;
    cShotObj& operator=(cShotObj&&) = default;
    ~cShotObj() override;

    int ScaleHitBox(int scale) override;
    // y -= (new - old) x (unscaled box height / 2), then UpdateEdgeY(2).
    void AdjustPosOnScale(int newScale, int oldScale) override;
    void UpdateHitBoxX() override;
    void UpdateHitBoxY() override;

    // Fills a constructed object: kind 11 a shot, 12 a sword swing.
    void SetupShot(cCharaObj& shooter, int kind, const cEdShot& def, ShotFireRequest& request);
    // One sub-step of its movement kind, range and time; 1 to remove it.
    // The moves: the speed limited, the position moved and fitted into the
    // world. Each reads the stage through a pass (by default one read now).
    // A move, like UpdateShotX, is noted in the stage's m_ShotChanges: once
    // in play, a shot's box changes by them alone, and by a sword's step,
    // which moves it along y just after UpdateShotX. Builds with assertions
    // check now and then that the hit checks saw every change.
    int StepShot(const cShotPass& pass = cShotPass(false));
    int MoveShotX(const cShotPass& pass = cShotPass(false));
    int MoveShotY(const cShotPass& pass = cShotPass(false));
    // 3 when it had to clamp at a world edge, else 0.
    int UpdateShotX();
    // 1 when its box touches a blocking cell; never for one that passes
    // blocks (the common case, tested here without a call).
    int ShotHitsBlock() { return m_Def.m_PassBlocks == 1 ? 0 : TouchesBlocks(); }
    // The block test itself: the box's corner cells, or for a box wider
    // than a cell, probes every 32 pixels across and down and at its edges.
    int TouchesBlocks();
    // A sword swing's sub-step: its owner found by number, its part shown.
    int StepSword();
    int DrawShot(DDSURFACEDATA* dest, int hold);
    // Gives the acceleration the direction of (dx, dy), per sub-step.
    void SplitSpeed(double& x, double& y, double dx, double dy) const;

    // Members in an order chosen for speed: the definition, whose last
    // members are those read of every shot each sub-step, then the rest of
    // what the step and the hit checks read (fewer cache lines per pass).
    cEdShot m_Def;                // its own copy of the shot definition
    std::int32_t m_IsShot = 1;    // 1 projectile, 0 sword swing ("vanish-on-hit flag")
    std::int32_t m_TimeLeft = 0;  // sub-steps before the time limit
    std::int32_t m_RangeLeft = 0; // sub-steps before the range limit
    std::int32_t m_Accelerate = 0;
    double m_OwnSpeedX = 0; // its own velocity per sub-step
    double m_OwnSpeedY = 0;
    std::int32_t m_OwnerNo = -1;    // number of the character that fired it
    std::int32_t m_Tick = 0;        // sub-steps of its movement kind (sword: of its part)
    std::int32_t m_PartIndex = 0;   // sword: the current part
    std::int32_t m_BornSubStep = 0; // the stage's sub-step total when it entered
    // The list of changes since the hit checks' last look it is in
    // (cShotChanges), and its entry in that look: written with the hit
    // rectangle, so kept beside it.
    std::uint64_t m_ChangeMark = 0;
    std::int32_t m_LookIndex = -1;
    double m_HitLeft = 0; // the hit rectangle against characters
    double m_HitTop = 0;
    double m_HitRight = 0;
    double m_HitBottom = 0;
    std::int32_t m_HitOffX = 0; // scaled
    std::int32_t m_HitOffY = 0;
    std::int32_t m_HitWidth = 0;
    std::int32_t m_HitHeight = 0;
    double m_Accel = 0;
    double m_MoveSpeed = 0;        // speed of the steering movement kinds
    std::int32_t m_ChangeTick = 0; // course change / end of homing
    std::int32_t m_EndTick = 0;
    std::int32_t m_MoveDone = 0;
    double m_WavePhase = 0;
    double m_WaveSin = 0; // direction perpendicular to the flight
    double m_WaveCos = 0;
    std::int32_t m_HitOffX0 = 0; // unscaled
    std::int32_t m_HitOffY0 = 0;
    std::int32_t m_HitWidth0 = 0;
    std::int32_t m_HitHeight0 = 0;
    cObjNumberSet m_HitList;      // numbers of the characters already hit
    std::int32_t m_TargetNo = -1; // the shooter's target when fired; -1 none
    std::int32_t m_Z = 3;         // drawing layer: the characters' default
    // Its place in the stage's list of its group, and that list, while
    // entered in one.
    std::int32_t m_GroupSlot = -1;
    std::int32_t m_GroupList = -1;
    // Its place in the stage's walk order of every shot.
    std::int32_t m_OrderSlot = -1;
    // Its node in the stage's shot list, while stored there (its removal).
    ShotList::iterator m_ListNode;
};

// What a shot's sub-step (StepShotList) reads of every shot: its box and
// motion, its hit rectangle, its counters and its definition's switches
// of movement, range, time and blocks. The walk asks for them ahead.
READ_SET(kShotStepReads, 9, READ_FIELD(cShotObj, m_X), READ_FIELD(cShotObj, m_Y),
         READ_FIELD(cShotObj, m_Right), READ_FIELD(cShotObj, m_Bottom),
         READ_FIELD(cShotObj, m_CellLeft), READ_FIELD(cShotObj, m_CellTop),
         READ_FIELD(cShotObj, m_CellRight), READ_FIELD(cShotObj, m_CellBottom),
         READ_FIELD(cShotObj, m_SpeedX), READ_FIELD(cShotObj, m_SpeedY),
         READ_FIELD(cShotObj, m_InertiaX), READ_FIELD(cShotObj, m_InertiaY),
         READ_FIELD(cShotObj, m_ScrollFollow), READ_FIELD(cShotObj, m_Width),
         READ_FIELD(cShotObj, m_Height), READ_FIELD(cShotObj, m_Flying),
         READ_FIELD(cShotObj, m_Present), READ_FIELD(cShotObj, m_OnScreen),
         READ_FIELD(cShotObj, m_Facing), READ_FIELD(cShotObj, m_Operator),
         READ_FIELD(cShotObj, m_HitLeft), READ_FIELD(cShotObj, m_HitTop),
         READ_FIELD(cShotObj, m_HitRight), READ_FIELD(cShotObj, m_HitBottom),
         READ_FIELD(cShotObj, m_HitOffX), READ_FIELD(cShotObj, m_HitOffY),
         READ_FIELD(cShotObj, m_HitWidth), READ_FIELD(cShotObj, m_HitHeight),
         READ_FIELD(cShotObj, m_IsShot), READ_FIELD(cShotObj, m_TimeLeft),
         READ_FIELD(cShotObj, m_RangeLeft), READ_FIELD(cShotObj, m_Accelerate),
         READ_FIELD(cShotObj, m_OwnSpeedX), READ_FIELD(cShotObj, m_OwnSpeedY),
         READ_FIELD(cShotObj, m_Tick), READ_FIELD(cShotObj, m_BornSubStep),
         READ_FIELD(cShotObj, m_Def.m_MoveKind), READ_FIELD(cShotObj, m_Def.m_MoveTimeOn),
         READ_FIELD(cShotObj, m_Def.m_StopAtEnd), READ_FIELD(cShotObj, m_Def.m_LifeTimeOn),
         READ_FIELD(cShotObj, m_Def.m_PassBlocks));

// What the hit checks' look at the shots reads of each shot: its box, its
// hit rectangle, whether its definition collides with shots and at what
// strength, and whether it does anything to a character. The look asks for
// them ahead.
READ_SET(kShotLookReads, 8, READ_FIELD(cShotObj, m_X), READ_FIELD(cShotObj, m_Y),
         READ_FIELD(cShotObj, m_Right), READ_FIELD(cShotObj, m_Bottom),
         READ_FIELD(cShotObj, m_OnScreen), READ_FIELD(cShotObj, m_ObjNo),
         READ_FIELD(cShotObj, m_HitLeft), READ_FIELD(cShotObj, m_HitTop),
         READ_FIELD(cShotObj, m_HitRight), READ_FIELD(cShotObj, m_HitBottom),
         READ_FIELD(cShotObj, m_Def.m_HitShots), READ_FIELD(cShotObj, m_Def.m_Strength),
         READ_FIELD(cShotObj, m_Def.m_Power), READ_FIELD(cShotObj, m_Def.m_Impact),
         READ_FIELD(cShotObj, m_Def.m_ItemPalette));

// What a shot-and-character pair's outcome reads first of the shot.
READ_SET(kShotPairReads, 4, READ_FIELD(cShotObj, m_HitLeft), READ_FIELD(cShotObj, m_HitTop),
         READ_FIELD(cShotObj, m_HitRight), READ_FIELD(cShotObj, m_HitBottom),
         READ_FIELD(cShotObj, m_HitList));

// One sub-step of every shot of a running stage, in list order: the shots'
// part of the activity update when it is due, StepShot, gravity,
// MoveShotY, MoveShotX, then (with areaTest, projectiles only) its removal
// area and the blocks; a shot that ends is removed there and then.
void StepShotList(cRunningStage& stage, bool areaTest);
