#include "fuzz/play_shapes.h"

#include <cstdint>
#include <utility>

#include "data/ed_palette.h"
#include "tools/default_game/catalogue.h"
#include "tools/default_game/game_data.h"

namespace fuzzgame {
namespace {

// Character command kinds.
enum CharaCommand : int {
    CMD_SHOT = 11,
    CMD_BLOCK_SUMMON = 13,
    CMD_CHARA_SUMMON = 14,
    CMD_ITEM_SUMMON = 15,
    CMD_STATUS = 22,
    CMD_TAKE_ITEM = 24,
    CMD_PICTURE = 31,
};
// The same item command as a kind of an item's list.
constexpr int kItemTakeItem = CMD_TAKE_ITEM - 15;
// The flow change of an item's list.
constexpr int kItemFlowChange = 1;

// Fire patterns and the direction codes they are fired in.
enum Pattern : int { PATTERN_FAN = 2, PATTERN_THUNDER = 3, PATTERN_BURST = 4 };
enum Direction : int { DIR_FRONT = 0, DIR_DOWN = 7 };

// The palettes, as summons and the item command choose them.
enum PaletteChoice : int { COMMON_PALETTE = 0, STAGE_PALETTE = 1 };

constexpr int kStageWidth = 20; // one screen: every character acts
constexpr int kStageHeight = 15;
constexpr int kFloorRow = 12;

cEdCommand Command(int listKind, int kind, int tenths)
{
    cEdCommand c;
    c.Clear();
    c.m_ListKind = static_cast<std::uint8_t>(listKind);
    c.m_Kind = static_cast<std::int8_t>(kind);
    c.m_Time = static_cast<std::int16_t>(tenths);
    c.CheckParams();
    return c;
}

cEdFlow Always(std::vector<cEdCommand> commands)
{
    cEdFlow f;
    f.Clear();
    f.m_Commands = std::move(commands);
    return f;
}

// Flow triggers besides "always" (0).
enum Trigger : int { TRIGGER_DEATH = 3, TRIGGER_OPERATED = 19 };

cEdFlow OnDeath(std::vector<cEdCommand> commands)
{
    cEdFlow f = Always(std::move(commands));
    f.m_Trigger = TRIGGER_DEATH;
    return f;
}

// A flow that only a flow operation starts: no hit or other event does.
cEdFlow Operated()
{
    cEdFlow f = Always({});
    f.m_Trigger = TRIGGER_OPERATED;
    return f;
}

// A command with a shot part laid out by a pattern: count elements, rows
// and volleys (the pattern's parameters 1 to 3 are spacing, rows and row
// spacing for the thunder, the angle for the fan).
cEdCommand Volley(int kind, int tenths, int pattern, int dir, int count, int rows, int repeat)
{
    cEdCommand c = Command(0, kind, tenths);
    MakeShotPart(c.m_Shot);
    cEdShot& s = *c.m_Shot;
    s.m_Count = static_cast<std::uint8_t>(count);
    s.m_Pattern = static_cast<std::uint8_t>(pattern);
    s.m_PatternParams[1] = static_cast<std::int16_t>(rows);
    s.m_Dir = static_cast<std::uint8_t>(dir);
    s.m_Repeat = static_cast<std::uint8_t>(repeat);
    s.m_Graphic = defgame::SHOT_ENEMY;
    return c;
}

// Summons of a kind (characters or blocks) of the stage's palette.
cEdCommand Summon(int kind, int tenths, int pattern, int count, int rows, int stageEntry)
{
    cEdCommand c = Volley(kind, tenths, pattern, DIR_DOWN, count, rows, 0);
    c.m_Shot->m_SummonPalette = STAGE_PALETTE;
    c.m_Shot->m_SummonIndex = static_cast<std::int16_t>(stageEntry);
    return c;
}

// Blocks laid where there are none and taken where there are.
cEdCommand ToggledBlocks(int tenths, int count, int stageEntry)
{
    cEdCommand c = Summon(CMD_BLOCK_SUMMON, tenths, PATTERN_BURST, count, 1, stageEntry);
    c.m_Shot->m_BlockMode = 2;
    return c;
}

// Shots that never expire and collide with shots: they fly a short range,
// stop there and stay.
cEdCommand LastingShots(int tenths, int pattern, int dir, int count, int rows, int repeat)
{
    cEdCommand c = Volley(CMD_SHOT, tenths, pattern, dir, count, rows, repeat);
    cEdShot& s = *c.m_Shot;
    s.m_PatternParams[0] = pattern == PATTERN_FAN ? 2 : 0;
    s.m_Speed = 40;
    s.m_MoveTimeOn = 1;
    s.m_MoveTime = 3;
    s.m_StopAtEnd = 1;
    s.m_LifeTimeOn = 0;
    s.m_HitShots = 1;
    s.m_Pierce = 1;
    s.m_PassBlocks = 1;
    s.m_Power = 0;
    return c;
}

cEdCommand TakeItem(int listKind, int palette, int entry)
{
    cEdCommand c = Command(listKind, listKind == 0 ? CMD_TAKE_ITEM : kItemTakeItem, 0);
    c.m_Params.at(0) = palette;
    c.m_Params.at(1) = entry;
    return c;
}

// Pictures of the play database (fuzz_game.h).
enum PictureRecord : int { PICTURE_SMALL = 1, PICTURE_FULL_SCREEN = 2 };

// A picture drawn at a percentage of its size without holding the game:
// shown until the progress key (tenths 0) or for a time.
cEdCommand Picture(int picture, int percent, int tenths)
{
    enum { P_PICTURE = 0, P_PERCENT = 7, P_MODE = 8, P_TIME = 9, P_WAIT = 10 };
    enum { UNTIL_KEY = 0, FOR_A_TIME = 2 };
    cEdCommand c = Command(0, CMD_PICTURE, 0);
    c.m_Params.at(P_PICTURE) = picture;
    c.m_Params.at(P_PERCENT) = percent;
    c.m_Params.at(P_MODE) = tenths == 0 ? UNTIL_KEY : FOR_A_TIME;
    c.m_Params.at(P_TIME) = tenths;
    c.m_Params.at(P_WAIT) = 0;
    return c;
}

// A computer character of its own (no palette entry) that runs the flows.
cEdChara Foe(int group, std::vector<cEdFlow> flows)
{
    cEdChara c = g_CommonPalette.PaletteCharas.at(defgame::PC_WALKER);
    c.nPaletteKind = 0;
    c.InheritFlags.assign(kCharaInheritGroups, 0);
    c.nGroup = static_cast<std::uint8_t>(group);
    c.nMaxHP = 999;
    c.nBodyPower = 0;
    c.Flows = std::move(flows);
    return c;
}

cEdChara PlacedFoe(cEdChara foe, int x)
{
    foe.nX = static_cast<std::int16_t>(x);
    foe.nY = kFloorRow - 1;
    foe.nCarriedItem = -1; // carries nothing
    return foe;
}

// A floor one screen wide and the hero standing on it.
cEdStage Arena()
{
    cEdStage stage;
    stage.nWidth = kStageWidth;
    stage.nHeight = kStageHeight;
    stage.nOuterX = kStageWidth * 32;
    stage.nOuterY = kStageHeight * 32;
    const cEdPalette& palette = g_CommonPalette;
    for (int y = kFloorRow; y < kStageHeight; ++y) {
        const int entry = y == kFloorRow ? defgame::PB_GRASS : defgame::PB_DIRT;
        for (int x = 0; x < kStageWidth; ++x)
            stage.PlacedBlocks.push_back(
                defgame::placed(palette.PaletteBlocks.at(entry), entry, x, y));
    }
    cEdChara hero = defgame::placed(palette.PaletteCharas.at(defgame::PC_HERO), defgame::PC_HERO, 2,
                                    kFloorRow - 1);
    hero.nCarriedItem = -1;
    stage.PlacedCharas.push_back(hero);
    return stage;
}

// A character whose always-flow summons a crowd laid out by the thunder
// pattern from the top of the screen: 7 elements by 39 rows each tenth of a
// second for two seconds. Each summoned character walks, lays and takes
// blocks around itself, takes an item and shows a picture for half a
// second, every frame.
cEdStage ThunderSummons()
{
    cEdStage stage = Arena();
    stage.PaletteBlocks.push_back(g_CommonPalette.PaletteBlocks.at(defgame::PB_BRICK));
    std::vector<cEdFlow> flows = g_CommonPalette.PaletteCharas.at(defgame::PC_WALKER).Flows;
    flows.push_back(Always({ToggledBlocks(0, 5, 1), TakeItem(0, COMMON_PALETTE, defgame::PI_COIN),
                            Picture(PICTURE_FULL_SCREEN, 181, 5)}));
    stage.PaletteCharas.push_back(Foe(1, std::move(flows)));
    stage.PlacedCharas.push_back(
        PlacedFoe(Foe(1, {Always({Summon(CMD_CHARA_SUMMON, 20, PATTERN_THUNDER, 7, 39, 1)})}), 12));
    return stage;
}

// One volley of the thunder pattern at its widest, 255 elements by 49 rows
// in 3 volleys, of shots that stay where they stop, against the hero.
cEdStage ThunderVolley()
{
    cEdStage stage = Arena();
    stage.PlacedCharas.push_back(
        PlacedFoe(Foe(1, {Always({LastingShots(10, PATTERN_THUNDER, DIR_DOWN, 255, 49, 2)})}), 12));
    return stage;
}

// Summoned characters of two groups that fire fans of 255 lasting shots,
// which collide with the other group's and pile up where they stop.
cEdStage ShotPile()
{
    cEdStage stage = Arena();
    for (int group : {2, 3})
        stage.PaletteCharas.push_back(
            Foe(group, {Always({LastingShots(5, PATTERN_FAN, DIR_FRONT, 255, 1, 0)})}));
    stage.PlacedCharas.push_back(
        PlacedFoe(Foe(1, {Always({Summon(CMD_CHARA_SUMMON, 6, PATTERN_BURST, 4, 1, 1),
                                  Summon(CMD_CHARA_SUMMON, 6, PATTERN_BURST, 4, 1, 2)})}),
                  10));
    return stage;
}

// Characters that show a full-screen picture every frame, drawn small, each
// kept until the progress key, and one that shows a small picture.
cEdStage KeptPictures()
{
    cEdStage stage = Arena();
    for (int x = 4; x < 16; ++x)
        stage.PlacedCharas.push_back(
            PlacedFoe(Foe(1, {Always({Picture(PICTURE_FULL_SCREEN, 1, 0)})}), x));
    stage.PlacedCharas.push_back(PlacedFoe(Foe(1, {Always({Picture(PICTURE_SMALL, 100, 0)})}), 16));
    return stage;
}

// Items of the stage's palette that each take the next, longer than any
// nesting an author would write, taken every frame by a character.
cEdStage ItemChain()
{
    constexpr int kChain = 300;
    cEdStage stage = Arena();
    for (int i = 1; i <= kChain; ++i) {
        cEdItem item = g_CommonPalette.PaletteItems.at(defgame::PI_COIN);
        if (i < kChain) item.Commands.push_back(TakeItem(1, STAGE_PALETTE, i + 1));
        stage.PaletteItems.push_back(std::move(item));
    }
    stage.PlacedCharas.push_back(PlacedFoe(Foe(1, {Always({TakeItem(0, STAGE_PALETTE, 1)})}), 12));
    return stage;
}

// Items of the stage's palette whose list adds a flow (a flow change
// "追加") that summons another such item on the hero every tenth of a
// second; one lies where the hero stands, which takes each at once: its
// flows double every few frames, up to the most a character holds.
cEdStage FlowGrowth()
{
    cEdStage stage = Arena();
    cEdCommand summon = Volley(CMD_ITEM_SUMMON, 1, 0, DIR_FRONT, 1, 1, 0);
    summon.m_Shot->m_SummonPalette = STAGE_PALETTE;
    summon.m_Shot->m_SummonIndex = 1;
    cEdCommand change = Command(1, kItemFlowChange, 0);
    change.m_Params.at(0) = 0; // "追加"
    change.m_Flows = {Always({summon})};
    cEdItem item = g_CommonPalette.PaletteItems.at(defgame::PI_COIN);
    item.Commands = {change};
    stage.PaletteItems.push_back(item);
    item.nX = 2;
    item.nY = kFloorRow - 1;
    stage.PlacedItems.push_back(item);
    return stage;
}

// A character that cannot be hurt lays a pile of lasting shots that harm
// and pierce around itself and summons crowds into it, which die there on
// the next sub-step: each death's flows lay a burst of harmless lasting
// shots and summon another of the crowd, so that hundreds of deaths that
// run flows meet the thousands of shots of the pile in every sub-step.
cEdStage CrowdHits()
{
    cEdStage stage = Arena();
    cEdCommand harmless = LastingShots(0, PATTERN_BURST, DIR_FRONT, 4, 1, 0);
    harmless.m_Shot->m_HitShots = 0;
    cEdChara fragile = Foe(3, {});
    fragile.nMaxHP = 1;
    fragile.Flows = {OnDeath({harmless, Summon(CMD_CHARA_SUMMON, 0, PATTERN_BURST, 1, 1, 1)})};
    stage.PaletteCharas.push_back(fragile);
    cEdCommand pile = LastingShots(5, PATTERN_BURST, DIR_FRONT, 255, 1, 0);
    pile.m_Shot->m_HitShots = 0;
    pile.m_Shot->m_Power = 1;
    cEdChara summoner =
        Foe(1, {Always({pile, Summon(CMD_CHARA_SUMMON, 1, PATTERN_BURST, 64, 1, 1)})});
    summoner.nInvincible = 2;
    stage.PlacedCharas.push_back(PlacedFoe(summoner, 12));
    return stage;
}

// The flows of the hero grow to their bound as in FlowGrowth, while two of
// its own flows take an item on every sub-step that begins a chain of
// items: the first one's list replaces one of the hero's flows by its id (a
// flow change "変更"), and each removes the flows of an id the hero does
// not hold again and again ("削除") and takes the next. Each change costs
// what it changes, not the whole list.
cEdStage FlowSwap()
{
    constexpr int kSwapped = 7;
    constexpr int kNone = 99;
    constexpr int kChain = 40;
    constexpr int kRemovals = 22;
    cEdStage stage = FlowGrowth();
    cEdCommand replace = Command(1, kItemFlowChange, 0);
    replace.m_Params.at(0) = 1; // "変更"
    replace.m_Params.at(1) = kSwapped;
    cEdFlow swapped = Always({});
    swapped.m_Trigger = TRIGGER_DEATH;
    swapped.m_FlowId = kSwapped;
    replace.m_Flows = {swapped};
    cEdCommand remove = Command(1, kItemFlowChange, 0);
    remove.m_Params.at(0) = 2; // "削除"
    remove.m_Params.at(1) = kNone;
    const int first = static_cast<int>(stage.PaletteItems.size());
    for (int i = 0; i < kChain; ++i) {
        cEdItem item = g_CommonPalette.PaletteItems.at(defgame::PI_COIN);
        item.Commands.clear();
        if (i == 0) item.Commands.push_back(replace);
        item.Commands.insert(item.Commands.end(), kRemovals, remove);
        if (i + 1 < kChain) item.Commands.push_back(TakeItem(1, STAGE_PALETTE, first + i + 1));
        stage.PaletteItems.push_back(item);
    }
    cEdChara& hero = stage.PlacedCharas.front();
    // Its own flows, not its palette entry's.
    hero.nPaletteKind = 0;
    hero.InheritFlags.assign(kCharaInheritGroups, 0);
    std::vector<cEdFlow> flows = hero.Flows;
    flows.push_back(swapped);
    for (int i = 0; i < 2; ++i)
        flows.push_back(Always({TakeItem(0, STAGE_PALETTE, first)}));
    hero.Flows = std::move(flows);
    return stage;
}

// Harmful shots that pierce and stay where they are fired, laid in a burst
// of 255 every tenth of a second: a pile on whoever stands there.
cEdChara PileLayer(int x)
{
    cEdCommand pile = LastingShots(1, PATTERN_BURST, DIR_FRONT, 255, 1, 0);
    pile.m_Shot->m_Speed = 0;
    pile.m_Shot->m_HitShots = 0;
    pile.m_Shot->m_Power = 1;
    cEdChara layer = Foe(1, {Always({pile})});
    layer.nInvincible = 2;
    return PlacedFoe(layer, x);
}

// The hero's flows grow to their bound as in FlowGrowth, three in four of
// them flows that no hit starts, while the hero stands in a pile of harmful
// shots, guarded for a frame after each hit: every other shot that meets it
// finds it guarded.
cEdStage FlowsUnderFire()
{
    cEdStage stage = FlowGrowth();
    for (cEdItem* item : {&stage.PaletteItems.back(), &stage.PlacedItems.back()}) {
        std::vector<cEdFlow>& added = item->Commands.at(0).m_Flows;
        added.insert(added.end(), 3, Operated());
    }
    stage.nPlayerGuard = 1;
    cEdChara& hero = stage.PlacedCharas.front();
    hero.nPaletteKind = 0;
    hero.InheritFlags.assign(kCharaInheritGroups, 0);
    hero.nMaxHP = 999;
    stage.PlacedCharas.push_back(PileLayer(hero.nX));
    return stage;
}

// A hero with the widest round sight whose own flow sets its sight (to
// what it is) on every sub-step of the play.
cEdStage SightEverySubStep()
{
    enum { P_STATUS = 4, P_OP = 5, P_CONSTANT = 7 };
    cEdStage stage = Arena();
    cEdChara& hero = stage.PlacedCharas.front();
    hero.nSightShape = 1;
    hero.nSight = 40;
    cEdCommand sight = Command(0, CMD_STATUS, 10);
    sight.m_Parallel = 1;
    sight.m_Params.at(P_STATUS) = 8; // sight
    sight.m_Params.at(P_OP) = 1;     // + 0
    sight.m_Params.at(P_CONSTANT) = 0;
    std::vector<cEdFlow> flows = hero.Flows;
    flows.push_back(Always({sight}));
    hero.Flows = std::move(flows);
    return stage;
}

} // namespace

cEdStage PileOnFlows(int flows)
{
    cEdStage stage = Arena();
    stage.nCharaGuard = 1;
    constexpr int kSpot = 12;
    stage.PlacedCharas.push_back(PileLayer(kSpot));
    cEdChara target = Foe(2, std::vector<cEdFlow>(static_cast<std::size_t>(flows), Operated()));
    stage.PlacedCharas.push_back(PlacedFoe(target, kSpot));
    return stage;
}

const std::vector<PlayShape>& PlayShapes()
{
    static const std::vector<PlayShape> shapes = {
        {"thunder-summons", ThunderSummons, true},
        {"thunder-volley", ThunderVolley, true},
        {"shot-pile", ShotPile, true},
        {"kept-pictures", KeptPictures, true},
        {"item-chain", ItemChain, false},
        {"flow-growth", FlowGrowth, false},
        {"sight-every-sub-step", SightEverySubStep, false},
        {"crowd-hits", CrowdHits, false},
        {"flow-swap", FlowSwap, false},
        {"flows-under-fire", FlowsUnderFire, false},
    };
    return shapes;
}

} // namespace fuzzgame
