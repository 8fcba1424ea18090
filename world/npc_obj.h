#pragma once
// A computer character: driven by its flows alone. The running stage keeps
// them by value in its character list; they come from placed characters at
// the stage start and from character summons.

#include <cstdint>
#include <memory>
#include <vector>

#include "world/chara_obj.h"
#include "world/item_obj.h"
#include "world/object_lists.h"

class cRunningStage;

// A character's place in the running stage's list. Its own: a copy, or a
// character moved, is in no list until the stage enters it.
struct cListPlace {
    cListPlace() = default;
    cListPlace(const cListPlace&) {}
    cListPlace& operator=(const cListPlace&) { return *this; }

    cRunningStage* stage = nullptr; // the stage whose list holds it; null: none
    CharaList::iterator node;
    std::int64_t rank = 0;    // ranks grow along the list
    bool lifeWatched = false; // in the stage's watch of lives (see WatchLife)
};

class cNpcObj : public cCharaObj {
public:
    cNpcObj();
    cNpcObj(const cNpcObj&) = default;
    cNpcObj(cNpcObj&&) = default;
    cNpcObj& operator=(const cNpcObj&) = default;
    ~cNpcObj() override;

    int ScaleHitBox(int scale) override;
    void UpdateHitBoxX() override;
    void UpdateHitBoxY() override;
    const cItemObj* GetCarriedItem() override;
    int OnMovedX() override;
    int OnMovedY() override;
    int MoveX() override;
    int MoveY() override;
    int RunFlows(int deathOnly) override;
    int Jump(cCommandRun& run) override;

    void SetupNpc(int number, cEdChara& def, const cItemObj* carried, double x, double y,
                  int copyNo);
    void PlaceAtCell(int column, int row);
    // In its activity range this sub-step (sets its area switch).
    int TestInRange(std::vector<std::uint8_t>& switches);
    // It acts this sub-step.
    int TestActivation(const std::vector<std::uint8_t>& switches);
    void DrawCarriedHint(DDSURFACEDATA* dest);

    // Members in the order the passes read them, for speed; the carried
    // item, which they seldom touch, last.
    std::int32_t m_InRange = 0;
    std::int32_t m_Acting = 0;
    std::int32_t m_HintCounter = 0;
    std::int32_t m_SkipX = 0; // the activity range skips the horizontal test
    std::int32_t m_SkipY = 0;
    std::int32_t m_HasActed = 0;
    cListPlace m_Place;
    // Its place in the stage's list of solid characters, while in it.
    std::int32_t m_SolidSlot = -1;
    // Held apart, and shared by copies of the character: most characters
    // (every summoned one) carry none, and a carried item does not change
    // once the character is set up. Null: it carries none.
    std::shared_ptr<const cItemObj> m_CarriedItem;
};
