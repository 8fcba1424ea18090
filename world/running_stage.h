#pragma once
// The running stage: everything of one stage being played that the world
// reads and writes. The objects (the player, the computer characters, the
// items, the shots), the block map, the view, the lists of messages,
// effects and pictures, the per-group lists, the stage variables and
// switches, the counters and the clear request live in one object. The
// game-play scene is one (it derives from it); a test builds its own.
// World code reaches the current one through g_RunStage.
//
// Objects refer to each other by object number, never by address; each
// kind of object leaves the stage through one routine that unlinks every
// reference to it (EraseChara, RemoveShot, RemoveItem).
//
// What the stage needs of the scene that owns it (phase changes, results,
// rankings, the menu cursor, the frame rate) goes through the virtual
// Scene... operations; a bare running stage records the phase asked for.

#include <cstdint>
#include <list>
#include <map>
#include <unordered_set>
#include <vector>

#include "core/recycled_blocks.h"
#include "world/block_cell.h"
#include "world/chara_changes.h"
#include "world/effect_obj.h"
#include "world/group_list.h"
#include "world/item_obj.h"
#include "world/message.h"
#include "world/npc_obj.h"
#include "world/number_index.h"
#include "world/player_obj.h"
#include "world/sampled_check.h"
#include "world/scroll_axis.h"
#include "world/shot_changes.h"
#include "world/shot_obj.h"
#include "world/volley_charas.h"

class cEdArea;

// Sizes of the stage's fixed vectors.
inline constexpr int kGroupCount = 8;
inline constexpr int kStageVarCount = 255;
inline constexpr int kAreaSwitchCount = 60;
inline constexpr int kMapMargin = 10;
// The player is element 0 of the players.
inline constexpr int P1 = 0;
// The life of an object without a limit.
inline constexpr std::int32_t kNoLife = 2147483647;

// The play mode of a replay being played back, and the play kind of story
// play (the scene manager's numbering).
inline constexpr int kPlayModeReplay = 4;
inline constexpr int kPlayKindStory = 0;

// Phases of the game-play scene that the world sends it to.
enum GamePhase : std::int32_t {
    PHASE_FADE_IN = 0,
    PHASE_START = 1,
    PHASE_PLAY = 2,
    PHASE_PAUSE = 3,
    PHASE_CLEAR = 4,
    PHASE_CONTINUE = 5,
    PHASE_GAME_OVER = 6,
    PHASE_FADE_OUT = 7,
};

// The screen tint.
struct TintState {
    std::int32_t m_Tinted = 0; // a tint toward a colour was started (8-bit path)
    std::uint8_t m_Red = 0;
    std::uint8_t m_Green = 0;
    std::uint8_t m_Blue = 0;
    std::int32_t m_Strength = 0; // percent
    std::int32_t m_BackToNormal = 0;
    std::int32_t m_Duration = 0; // frames
    std::int32_t m_BackAndForth = 0;
    std::int32_t m_RepeatCount = 0;
    std::int32_t m_Running = 0;
    std::int32_t m_Counter = 0;
    std::int32_t m_RepeatCounter = 0;
    std::int32_t m_Alpha = 255; // 255: no tint
    std::uint8_t m_PrevRed = 0;
    std::uint8_t m_PrevGreen = 0;
    std::uint8_t m_PrevBlue = 0;
    std::int32_t m_PrevStrength = 0;
    std::int32_t m_PrevAlpha = 255;

    // Every field 0, the previous alpha 255 (stage set-up).
    void Reset()
    {
        *this = TintState();
        m_Alpha = 0;
    }
};

// A walk over one of the stage's object lists that survives the removal of
// any object during it, the current one included: the removal routine moves
// the walk on to the next object before it erases a node. Objects appended
// during the walk are visited in the same walk.
template <class List> class cListWalk {
public:
    using T = typename List::value_type;
    using Iterator = typename List::iterator;

    cListWalk(List& list, std::vector<cListWalk*>& registry)
        : m_List(list), m_Registry(registry), m_It(list.begin())
    {
        m_Registry.push_back(this);
    }
    ~cListWalk() { std::erase(m_Registry, this); }
    cListWalk(const cListWalk&) = delete;
    cListWalk& operator=(const cListWalk&) = delete;

    bool Done() const { return m_It == m_List.end(); }
    T& operator*() const { return *m_It; }
    T* operator->() const { return &*m_It; }
    Iterator Node() const { return m_It; }
    // On to the next object (already there when the current one was removed).
    void Next()
    {
        if (m_Moved)
            m_Moved = false;
        else
            ++m_It;
    }
    // On to a node at or after the current one, which has not been
    // visited: the walk passes over those between.
    void SkipTo(Iterator node) { m_It = node; }
    // The list was emptied under the walk (a stage set-up): it has ended.
    void Abandon()
    {
        m_It = m_List.end();
        m_Moved = true;
    }
    // Called by the removal routine before a node is erased.
    void Removing(Iterator node)
    {
        if (node != m_It) return;
        ++m_It;
        m_Moved = true;
    }

private:
    List& m_List;
    std::vector<cListWalk*>& m_Registry;
    Iterator m_It;
    bool m_Moved = false;
};

class cRunningStage {
public:
    cRunningStage();
    virtual ~cRunningStage();
    cRunningStage(const cRunningStage&) = delete;
    cRunningStage& operator=(const cRunningStage&) = delete;

    // --- what the stage asks of its scene
    // Go to a phase of the game-play scene with a sub-state.
    virtual void ScenePhase(int phase, int subState);
    // The results of a cleared stage (clear phase).
    virtual void ScenePrepareResults();
    // The scene's own counters at the start of a play: sub-state, the
    // registered-ranking flag.
    virtual void SceneResetCounters();
    // The stage's rankings for the play kind (when the results are on).
    virtual void SceneLoadRankings();
    virtual void SceneResetMenuCursor();
    // The scene manager's frame rate becomes the stage's.
    virtual void SceneFrameRate(int rate);
    // 1 while the scene shows its pause menu.
    virtual int SceneInPauseMenu() const;
    // 1 once the program is closing (the scene's stop flag): a message
    // must not start another wait.
    virtual int SceneStopping() const;

    // --- set-up (world/stage_setup.cpp)
    // At the start of a play: lives, totals, view, message list, replay logs.
    // A replay's play keeps the lives and totals of the progress record read
    // with it: they are the recorded play's at its start.
    void ResetSessionTotals();
    // 1 when play may start (a life was used, or none is needed), 0 when no
    // life is left. A replay's play uses none.
    int UseLife();
    // Builds the running stage from the live stage. refill: from the stage
    // at start (a retry or a replay restart); newMusic: the music is
    // requested anew.
    void SetStage(int refill, int newMusic);
    // Stores the loop switch and asks for the stage music (0 stops it).
    void SendBgmRequest(int number, int loop);

    // --- objects by number and their removal
    cCharaObj* FindCharaByNumber(int number);
    cShotObj* FindShotByNumber(int number);
    // The player or computer character of that number ("FindObjectByNumber").
    cCharaObj* FindObjectByNumber(int number) { return FindCharaByNumber(number); }
    // Appends a computer character, copied or moved in (an item is copied,
    // a shot moved in), and registers it: its number, its group list.
    // Returns the stored object.
    cNpcObj& AddChara(const cNpcObj& chara);
    cNpcObj& AddChara(cNpcObj&& chara);
    cItemObj& AddItem(const cItemObj& item);
    cShotObj& AddShot(cShotObj shot);
    // Appends a new shot that setup(shot) fills where it is stored, then
    // registers it as AddShot does. A volley makes shots by the thousand:
    // each is built once, in its node. A setup that throws leaves no shot.
    template <class Setup> cShotObj& MakeShot(Setup&& setup)
    {
        cShotObj& shot = m_ShotList.emplace_back();
        try {
            setup(shot);
        } catch (...) {
            // Counted as removed: the shot may be listed as changed.
            ++m_ShotsRemoved;
            m_ShotList.pop_back();
            throw;
        }
        return EnterShot(shot);
    }
    // Appends a new computer character that setup(chara) fills where it is
    // stored, then registers it as AddChara does. A summon makes characters
    // by the thousand: each is built once, in its node. A setup that returns
    // false or throws leaves no character; nullptr then.
    template <class Setup> cNpcObj* MakeChara(Setup&& setup)
    {
        cNpcObj& chara = m_CharaList.emplace_back();
        bool keep = false;
        try {
            keep = setup(chara);
        } catch (...) {
            m_CharaList.pop_back();
            throw;
        }
        if (!keep) {
            m_CharaList.pop_back();
            return nullptr;
        }
        return &Enter(chara);
    }
    // Removes a character from the stage with every link to it: the
    // characters targeting it and the shots aimed at it lose their target,
    // it leaves its target's list, its group list and the character list.
    // Returns the next node.
    CharaList::iterator EraseChara(CharaList::iterator it);
    ShotList::iterator RemoveShot(ShotList::iterator it);
    std::list<cItemObj>::iterator RemoveItem(std::list<cItemObj>::iterator it);
    // Walks over the characters and the items that survive removals (see
    // cListWalk).
    cListWalk<CharaList> WalkCharas() { return cListWalk<CharaList>(m_CharaList, m_CharaWalks); }
    cListWalk<std::list<cItemObj>> WalkItems()
    {
        return cListWalk<std::list<cItemObj>>(m_ItemList, m_ItemWalks);
    }
    // The computer characters and the items that play made (summoned) and
    // the stage holds now: the caps of world_bounds.h count these, never
    // what the stage placed. Told apart by number: play's objects are
    // numbered after everything the set-up placed.
    std::size_t MadeCharas() const { return m_MadeCharas; }
    std::size_t MadeItems() const { return m_MadeItems; }
    // The walk that steps the characters reached this one (see cVolleyCharas).
    void ReachedChara(const cNpcObj& chara);
    // The node of a computer character, or the end.
    CharaList::iterator CharaNode(const cCharaObj& chara);
    // Makes a character target another (or none, -1), keeping both lists right.
    void SetTarget(cCharaObj& chara, int targetNo);
    // The death of a character whose HP reached 0 ("KillObject"): 2 for the
    // player, else its death; 1 when that clears the stage.
    int KillObject(cCharaObj& chara);
    // KillObject with the scene's outcome: a clear goes to the clear phase;
    // the player's death kills the player. KillObject's result.
    int HandleFatalHit(cCharaObj& chara);

    // --- the watch of lives
    // The play step's life check acts on the computer characters out of
    // life (asked to vanish, or with hit points at 0 or below), in list
    // order. The stage watches them so that the check passes over the
    // rest: every change that can take a character out of life calls
    // WatchLife, and one entered out of life is watched at once (by the
    // stage whose list holds it).
    static void WatchLife(cCharaObj& chara);
    // Moves a walk over the characters on to the first at or after its
    // place that is out of life (to the end when none is), forgetting those
    // on the way that came back to life.
    void SkipToOutOfLife(cListWalk<CharaList>& walk);

    // --- the block map
    // The cell of a column and row; outside the map an empty cell.
    BlockCell& CellAt(int column, int row)
    {
        const cScrollAxis& ax = m_ScrollX;
        // Each axis has its own bounds: a column past the map's width does
        // not reach into the next row, and nothing lies before the map or
        // below it.
        if (column < 0 || row < 0 || column >= ax.m_MapSize || column >= ax.m_Pitch ||
            row >= m_ScrollY.m_MapSize)
            return OutsideCell();
        const std::size_t index =
            static_cast<std::size_t>(column) +
            (static_cast<std::size_t>(row) << static_cast<unsigned>(ax.m_Shift));
        return index < m_BlockMap.size() ? m_BlockMap[index] : OutsideCell();
    }
    // The cell of a map pixel (shifts are arithmetic).
    BlockCell& CellAtPixel(int x, int y) { return CellAt(x >> 5, y >> 5); }
    // The index of a cell in the map; -1 for the outside cell.
    int CellIndex(const BlockCell* cell) const;
    // What a cell does to an object of a group: 0 nothing, 1 solid, 2 deadly.
    int HitMode(BlockCell& cell, int group)
    {
        if (cell.nGraphicNo == 0) return 0;
        if (cell.HasConds() && !BlockCondsHold(cell)) return 0;
        if (cell.nPassGroup == group) return 0;
        return cell.nHitMode;
    }

    // --- the containers
    // Ends after every list below, whose elements' own lists give their
    // blocks back to the thread: what a crowd left goes back to the heap
    // with the stage.
    struct RecycledBlocksOwner {
        ~RecycledBlocksOwner() { ReleaseRecycledBlocks(); }
    };
    RecycledBlocksOwner m_RecycledBlocks;
    // The nodes of the characters and the shots that left, for those that
    // come next: declared before the lists, which give their nodes back.
    // Crowds grow by the thousand in a frame, so nodes come in slabs.
    static constexpr std::size_t kCrowdSlabNodes = 64;
    cNodePool m_CharaNodes{kCrowdSlabNodes};
    cNodePool m_ShotNodes{kCrowdSlabNodes};
    std::vector<cPlayerObj> Player; // element P1 is the player
    // The other characters (g_CharaList).
    CharaList m_CharaList{NodePoolAllocator<cNpcObj>(m_CharaNodes)};
    std::list<cItemObj> m_ItemList;    // the free items (g_ItemList)
    std::vector<BlockCell> m_BlockMap; // pitch x (H + 20) cells (g_BlockMap)
    BlockCell m_OutsideCell;           // what CellAt gives outside the map

    // --- the world members of the game-play scene
    std::int32_t m_ClearRequest = 0; // 0 none, 1 clear, 2 player death ("m_ClearFlag")
    cScrollAxis m_ScrollX;
    cScrollAxis m_ScrollY;
    ShotList m_ShotList{NodePoolAllocator<cShotObj>(m_ShotNodes)};
    std::vector<cGroupList<cCharaObj>> m_CharaGroups; // 8 lists, by group
    std::vector<cGroupList<cShotObj>> m_ShotGroups;
    // The shots in the order of m_ShotList, for walks that ask for the
    // shots ahead without waiting on each link.
    cGroupList<cShotObj, &cShotObj::m_OrderSlot> m_ShotOrder;
    std::list<cMessage> m_MessageList;
    std::list<cEffectObj> m_EffectList;
    std::list<cPictureObj> m_PictureList;
    cScrEffectPlayer m_ScrEffect;    // "m_ScrEffectState"
    TintState m_Tint;                // "m_TintState"
    PauseWait m_PauseWait;           // "PauseRequest"
    cCharaObj* m_CurChara = nullptr; // being stepped now
    cFlowRun* m_CurFlowRun = nullptr;
    cCommandRun* m_CurCommandRun = nullptr;
    std::int32_t m_ListMsgShown = 0;         // a message ran in the command list being run
    std::int32_t m_SubStepNo = 0;            // the sub-step being run, from 1 ("m_SubStep")
    std::int32_t m_SubStepTotal = 0;         // since the stage started ("m_SubStepCount")
    std::vector<std::int32_t> m_HitStepMask; // per sub-step: hit checks run
    std::int32_t m_TimeLeft = 0;             // seconds ("m_RestTime")
    std::int32_t m_NoTimeLimit = 0;
    std::int32_t m_PlayFrames = 0;
    std::int32_t m_PlayTime = 0;           // 1/100 s
    std::int32_t m_ShowCounter = 0;        // stage-start display
    std::int32_t m_ShowCounter2 = 0;       // clear display
    std::int32_t m_RandomSeed = 0;         // "m_RandSeed"
    std::int32_t m_HoldButtons = 0;        // ignore the buttons until all are released
    std::int32_t m_LifeCheck = 0;          // "removal-pending flag"
    std::vector<std::int32_t> m_StageVars; // S0 to S254
    std::vector<std::uint8_t> m_FlowFlags; // the area switches ("m_AreaSwitches")
    // The shots' part of the sub-step's activity update, left to the shot
    // step (see UpdateActivity): due, and the view it was taken with.
    bool m_ShotActivityDue = false;
    cScreenView m_ActivityView{0, 0};
    std::int32_t m_CharaSerial = 0;      // numbers of characters ("m_ObjCounters")
    std::int32_t m_ItemSerial = 0;       // of items
    std::int32_t m_BlockSerial = 0;      // of shots and sword swings
    std::int32_t m_RemoveAreaOn[3] = {}; // characters, solid characters, items
    std::int32_t m_NextStage = 0;
    std::unordered_set<std::int32_t> m_ToggledCells; // cells a toggle summon changed
    std::int32_t m_PlayerCount = 0;
    // The solid characters in list order: a character joins when it is
    // added and leaves when it is erased (whether it is solid is fixed by
    // its definition when it is set up), each in a step. Asked for, the list
    // has no more holes than characters.
    using SolidList = cGroupList<cNpcObj, &cNpcObj::m_SolidSlot>;
    const SolidList& Solids();
    // The characters, and the solid ones, by place while a summon volley runs.
    cVolleyCharas m_Volley;
    cVolleyCharas m_VolleySolids;
    // The last activity update found a solid character acting and not
    // dying. The solid characters' step follows that update with no flows
    // run in between: without one it has nothing to step.
    bool m_SolidMayAct = true;
    // The hit checks left that meet shots with shots by their spots at once:
    // a search of their pairs ran past its budget, and the crowd is likely
    // still there. Only the checks' speed depends on it.
    std::int32_t m_ShotsCrowdedFor = 0;
    // Shots removed so far: the hit checks tell by it whether any left
    // since they last looked. Only the checks' speed depends on it.
    std::uint64_t m_ShotsRemoved = 0;
    // The other changes to what the hit checks read of the shots: shots
    // entered (counted), and shots moved or come onto or off the screen
    // (listed). Nothing else changes a shot's box, hit rectangle, screen
    // mark or definition once it is in play. With the removals and the
    // set-up's serial (unique among every set-up of every stage the
    // program ran) they tell the checks whether their last look at the
    // shots still holds but for the listed shots. Only the checks' speed
    // depends on them.
    std::uint64_t m_ShotsEntered = 0;
    cShotChanges m_ShotChanges;
    // The characters that may have changed while the hit checks ran.
    cCharaChanges m_CharaChanges;
    std::uint64_t m_SetUpSerial = 0;

    // --- the play the stage belongs to (copied from the scene manager)
    std::int32_t m_PlayMode = 0;
    std::int32_t m_PlayKind = 0;
    std::int32_t m_ResultsOn = 0;
    std::int32_t m_DirectStart = 0; // the stage was started directly at start-up
    std::int32_t m_FrameRate = 60;  // frames per second of the running stage

    // Counts the set-ups, so that a pass over the objects knows when a set-up
    // in its middle rebuilt them.
    std::int32_t m_SetStageCount = 0;

    // What the block map's drawing found in the last play frame: the first
    // column and row it visited, the set-up it belongs to, and per visited
    // cell (21 x 16, row by row) 2 when its conditions held, 1 when not, 0
    // when not tested. Frozen frames answer from it.
    std::int32_t m_HeldColumn = 0;
    std::int32_t m_HeldRow = 0;
    std::int32_t m_HeldSetUp = -1;
    std::vector<std::uint8_t> m_CellsHeld;

    // --- a bare stage's record of what it asked of its scene
    std::int32_t m_AskedPhase = -1;

private:
    // Registers a shot just stored at the end of the shot list.
    cShotObj& EnterShot(cShotObj& stored);

    void Watch(cNpcObj& chara);
    // The watched characters (see WatchLife) by rank; builds with
    // assertions check now and then that none out of life is missing.
    std::map<std::int64_t, CharaList::iterator> m_LifeWatch;
    std::int64_t m_NextRank = 0;
    cSampledCheck m_LifeWatchCheck;

    SolidList m_Solids; // see Solids()

    // The outside cell, emptied again (a caller may have changed it).
    BlockCell& OutsideCell();
    // The cell's appearance conditions hold.
    bool BlockCondsHold(BlockCell& cell);
    // AddChara's registration of the character it stored.
    cNpcObj& Enter(cNpcObj& stored);
    // Enters a character in its number index and its group list; the reverse.
    void LinkChara(cCharaObj& chara);
    void UnlinkChara(cCharaObj& chara);
    // Objects by number, an index of each kind.
    cNumberIndex<cCharaObj> m_CharaByNo;
    cNumberIndex<cShotObj> m_ShotByNo;
    // The first numbers of objects that play made (none while the set-up
    // places objects), and how many of them the lists hold.
    std::int32_t m_FirstMadeChara = 0;
    std::int32_t m_FirstMadeItem = 0;
    std::size_t m_MadeCharas = 0;
    std::size_t m_MadeItems = 0;
    // The walks going on now.
    std::vector<cListWalk<CharaList>*> m_CharaWalks;
    std::vector<cListWalk<std::list<cItemObj>>*> m_ItemWalks;
};

// The sub-steps on which the hit checks run: with L = the hit-check level
// (0 to 5; other values the nearest), L evenly spread sub-steps of b, the
// first always among them; level 0 every sub-step.
std::vector<std::int32_t> BuildHitStepMask(int subSteps, int hitLevel);

// The running stage the world works on.
extern cRunningStage* g_RunStage;
// The stage of no size that RunStage gives while none is set.
cRunningStage& EmptyRunStage();
// The current running stage; an empty one while none is set, so that an
// object used outside a stage reads a stage of no size instead of nothing.
inline cRunningStage& RunStage()
{
    return g_RunStage ? *g_RunStage : EmptyRunStage();
}

// Makes a running stage current for the life of the object.
class cCurrentStage {
public:
    explicit cCurrentStage(cRunningStage& stage) : m_Previous(g_RunStage) { g_RunStage = &stage; }
    ~cCurrentStage() { g_RunStage = m_Previous; }
    cCurrentStage(const cCurrentStage&) = delete;
    cCurrentStage& operator=(const cCurrentStage&) = delete;

private:
    cRunningStage* m_Previous;
};
