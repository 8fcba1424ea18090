// The system data: defaults, the current layout, the upgrades of older files
// and the checks made on loading.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "data/ed_database.h"
#include "data/ed_system.h"
#include "data/load_checks.h"
#include "file_bytes.h"

namespace {

using test::FileBytes;

// The plain members a file of version v holds, in file order, with their sizes.
std::vector<std::pair<std::string, int>> membersAt(int v)
{
    std::vector<std::pair<std::string, int>> m;
    // Each entry's flag drops a member from files older than the version that brought it in. The
    // size is 4 for an int32 and 1 for a single byte.
    auto add = [&m](const char* name, bool present = true, int size = 4) {
        if (present) m.emplace_back(name, size);
    };
    // Members are appended in file order, and systemFile writes them in exactly this order. At the
    // newest version, 30 int members and 3 byte members remain (123 bytes), because "unused" is
    // dropped after 259.
    add("bExtraLife", v >= 185);
    add("nExtraLifeScore");
    add("bPauseHidesObjects");
    add("bFontSymbols");
    add("nFontFace", v >= 205);
    add("bFontCentred", v >= 170);
    add("bKeepTestFlows", v >= 113);
    add("bRecordReplay", v >= 184);
    add("bTitleMenuPicture", v >= 157);
    add("bCarryLives");
    add("bContinueMenu", v >= 191);
    add("bMapShowLives", v >= 191);
    add("nChallengeStages");
    add("bAllChallengesOpen");
    add("bMapShowScore", v >= 167);
    add("bSaveMenuShowTotal", v >= 167);
    add("bRestoreVarsStory", v >= 188);
    add("bRetryStory", v >= 224);
    add("bChallengeShowHigh", v >= 167);
    add("bChallengeShowTotal", v >= 167);
    add("bRestoreVarsChallenge", v >= 188);
    add("bRetryChallenge", v >= 224);
    add("bRestoreVarsFree", v >= 188);
    add("bRestoreVarsDirect", v >= 192);
    add("nColourMode", v >= 187);
    // The three key members are the only single-byte entries. systemFile writes them with u8, so
    // from version 187 the block grows by 3 bytes rather than 12.
    add("byKeyR", v >= 187, 1);
    add("byKeyG", v >= 187, 1);
    add("byKeyB", v >= 187, 1);
    add("bNoScrollCarry", v >= 214);
    // This member exists only in files of versions 221 to 259. It is never in a file outside that
    // range, whatever value the test sets for it.
    add("unused", v >= 221 && v <= 259);
    add("bScaleByBox", v >= 261);
    add("bKeepDefeated", v >= 272);
    add("bTintUnderD3D", v >= 287);
    add("bColourCycle", v >= 289);
    return m;
}

// Content of an older System.dat for systemFile to lay out. Every member not named in values is
// written as 0.
struct OldSystem {
    // The default 511 is at or above every version threshold used by membersAt and systemFile (the
    // highest is 501), so a default OldSystem yields the newest layout these helpers produce.
    int version = 511;
    std::map<std::string, int> values; // members not named are 0
    std::vector<std::uint8_t> carryOver = std::vector<std::uint8_t>(25, 0);
    std::vector<std::string> sysText = std::vector<std::string>(28, "t");
    std::vector<std::string> saveMenu = {"a", "b", "c", "d"};
    std::vector<std::pair<std::string, int>> options = {{"Direct3D", 2}, {"WindowMode", 0},
                                                        {"Bpp", 0},      {"VSync", 2},
                                                        {"ShowFps", 1},  {"FreeStage", 0}};
    // Number of mode-flag records to write, used only for versions 186 and later.
    int modeFlags = 4;
    std::vector<std::int32_t> musicNo = {0, 0, 0, 0};
};

// Writes a menu as a count and then, for each label, three int32 ones followed by the label
// string.
void putMenu(FileBytes& b, const std::vector<std::string>& labels)
{
    b.i32(static_cast<std::int32_t>(labels.size()));
    for (const std::string& label : labels)
        b.i32(1).i32(1).i32(1).str(label);
}

// System.dat of an older version, in that version's layout.
FileBytes systemFile(const OldSystem& s)
{
    const int v = s.version;
    FileBytes b;
    // The int32 version comes first, then the int32 count of member blocks, so a file's block
    // count sits at byte offset 4.
    b.i32(v);
    const auto members = membersAt(v);
    b.i32(static_cast<std::int32_t>(members.size()));
    for (const auto& [name, size] : members) {
        const auto found = s.values.find(name);
        // Members not set in values are written as 0.
        const int value = found == s.values.end() ? 0 : found->second;
        // The width comes from membersAt, so the byte layout follows each member's size.
        if (size == 1) {
            b.u8(static_cast<std::uint8_t>(value));
        } else {
            b.i32(value);
        }
    }
    // The title record, which loads back as strTitle "Title", as the extra-block test checks.
    b.i32(1).str("Title");
    // The carry-over list carries its own count, so an old file can hold fewer than 25 entries,
    // such as the 22 in the carry-over test.
    b.i32(static_cast<std::int32_t>(s.carryOver.size()));
    for (std::uint8_t c : s.carryOver)
        b.u8(c);
    // Files of version 501 and later carry an extra fixed list of 25 bytes with only entry 3 set.
    // Older files have no such block.
    if (v >= 501) {
        b.i32(25);
        for (int i = 0; i < 25; ++i)
            b.u8(i == 3 ? 1 : 0);
    }
    // Five status records, each made of six int32 values and a label. The fifth value is the
    // record's index.
    b.i32(5);
    for (int i = 0; i < 5; ++i)
        b.i32(4).i32(1).i32(0).i32(0).i32(i).i32(1).str("label");
    // Four values 5, 5, 5, 99, equal to a new record's vInitialLives.
    b.i32(4).i32(5).i32(5).i32(5).i32(99);
    if (v >= 191) b.i32(4).i32(1).i32(1).i32(1).i32(1);
    // Mode-flag records are written only from version 186. Each has four int32 values and five
    // bytes.
    if (v >= 186) {
        b.i32(s.modeFlags);
        for (int k = 0; k < s.modeFlags; ++k)
            b.i32(1).i32(1).i32(0).i32(5).u8(1).u8(1).u8(1).u8(1).u8(1);
    }
    // The text count is written as given, so a short list (21 for version 168, 1 in the short-list
    // test) reaches the loader unpadded.
    b.i32(static_cast<std::int32_t>(s.sysText.size()));
    for (const std::string& t : s.sysText)
        b.str(t);
    b.i32(17);
    for (int i = 0; i < 17; ++i)
        b.str("se" + std::to_string(i) + ".wav");
    b.i32(static_cast<std::int32_t>(s.musicNo.size()));
    for (std::int32_t m : s.musicNo)
        b.i32(m);
    if (v >= 202) b.i32(4).u8(0).u8(1).u8(0).u8(1);
    putMenu(b, {"1", "2", "3", "4", "5", "6", "7"});
    putMenu(b, s.saveMenu);
    putMenu(b, {"o1", "o2", "o3", "o4", "o5", "o6"});
    // Each option record holds 2, a kind that is 1 only for FreeStage, the value, 2, the name and
    // an empty string.
    b.i32(static_cast<std::int32_t>(s.options.size()));
    for (const auto& [name, value] : s.options) {
        b.i32(2).i32(name == "FreeStage" ? 1 : 0).i32(value).i32(2).str(name).str("");
    }
    return b;
}

// EXPECT rather than ASSERT keeps the test going and returns the record even when the load does
// not report 1.
cEdSystem loaded(const OldSystem& s)
{
    cEdSystem system;
    EXPECT_EQ(LoadFileBytes(system, systemFile(s).bytes()), 1);
    return system;
}

TEST(SystemData, DefaultsOfANewRecord)
{
    cEdSystem s;
    EXPECT_EQ(s.nExtraLifeScore, 100);
    EXPECT_EQ(s.nFontFace, 60);
    EXPECT_EQ(s.nChallengeStages, 40);
    EXPECT_EQ(s.vCarryOver, (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(s.vDropOnDeath[11], 1);
    EXPECT_EQ(s.vDropOnDeath[12], 1);
    EXPECT_EQ(s.vDropOnDeath[10], 0);
    ASSERT_EQ(s.vStatusItem.size(), 5u);
    EXPECT_EQ(s.vStatusItem[4].strLabel, Sjis("人"));
    EXPECT_EQ(s.vStatusItem[0].nDigits, 4);
    EXPECT_EQ(s.vTitleMenu.size(), 7u);
    EXPECT_EQ(s.vTitleMenu[6].strLabel, Sjis("しゅうりょう"));
    EXPECT_EQ(s.vSaveMenu.size(), 4u);
    EXPECT_EQ(s.vOptionMenu.size(), 6u);
    EXPECT_EQ(s.vOptionMenu[5].strLabel, "");
    EXPECT_EQ(s.vInitialLives, (std::vector<std::int32_t>{5, 5, 5, 99}));
    ASSERT_EQ(s.SysText.size(), 28u);
    EXPECT_EQ(s.SysText[16], Sjis("保存先が不明です！一度は「セーブ」して下さい！"));
    EXPECT_EQ(s.SysText[27], Sjis("F3キーでランキングへ登録"));
    EXPECT_EQ(s.vSeName.size(), 17u);
    EXPECT_EQ(s.vMusicLoop, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    ASSERT_EQ(s.vSysOption.size(), 6u);
    EXPECT_EQ(s.vSysOption[0].strName, "Direct3D");
    EXPECT_EQ(s.vSysOption[0].nValue, 2);
    EXPECT_EQ(s.vSysOption[5].nKind, 1);
    // A new record counts five mode flags for each of the kinds 0 to 2 and none for kind 3.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(s.CountModeFlags(kind), 5);
    EXPECT_EQ(s.CountModeFlags(3), 0);
}

TEST(SystemData, CurrentFileHasThirtyThreeBlocksAndRoundTrips)
{
    cEdSystem s;
    s.strTitle = "My Game";
    s.byKeyG = 200;
    s.bColourCycle = 1;
    s.SysText[3] = "High";
    s.vSysOption[5].strText = "stg4\\x.stg4_001";
    const auto bytes = SaveToBytes(s);
    ASSERT_GE(bytes.size(), 8u);
    // Reads one byte of the little-endian int32 count; 33 fits in that byte.
    EXPECT_EQ(bytes[4], 33); // member blocks: 30 ints and 3 bytes
    // After the blocks (123 bytes): one string, the title.
    EXPECT_EQ(bytes[8 + 123], 1);

    cEdSystem back;
    ASSERT_EQ(LoadFileBytes(back, bytes), 1);
    EXPECT_EQ(back.strTitle, "My Game");
    EXPECT_EQ(back.byKeyG, 200);
    EXPECT_EQ(back.SysText[3], "High");
    // Saving the reloaded record reproduces the file byte for byte.
    EXPECT_EQ(SaveToBytes(back), bytes);
}

// Version 168 has 21 texts. Loading keeps t0 to t7, fills slots 8 and 9 with defaults, moves t8 to
// t11 into slots 10 to 13, fills 14 to 16, moves t12 to t16 into 17 to 21, fills 22 and 23, and
// puts t17 to t20 in 24 to 27. That makes 21 + 7 = 28.
TEST(SystemData, SysTextsOfVersion168EndWhereANewRecordHasThem)
{
    OldSystem old;
    old.version = 168;
    old.sysText.clear();
    for (int i = 0; i < 21; ++i)
        old.sysText.push_back("t" + std::to_string(i));
    const cEdSystem s = loaded(old);
    ASSERT_EQ(s.SysText.size(), 28u);
    EXPECT_EQ(s.SysText[7], "t7");
    EXPECT_EQ(s.SysText[8], Sjis("残りHP"));
    EXPECT_EQ(s.SysText[9], Sjis("残りSP"));
    EXPECT_EQ(s.SysText[13], "t11");
    EXPECT_EQ(s.SysText[14], Sjis("オートセーブＯＮ"));
    EXPECT_EQ(s.SysText[15], Sjis("オートセーブＯＦＦ"));
    EXPECT_EQ(s.SysText[16], Sjis("保存先が不明です！一度は「セーブ」して下さい！"));
    EXPECT_EQ(s.SysText[21], "t16");
    EXPECT_EQ(s.SysText[22], Sjis("リトライ"));
    EXPECT_EQ(s.SysText[23], Sjis("マップへ戻る"));
    EXPECT_EQ(s.SysText[27], "t20");
}

// The version 150 save menu "a" to "d" gets an enabled item inserted at slot 1. The list stays at
// four entries, so "d" falls off the end.
TEST(SystemData, SaveMenuOfVersion150GetsTheAutoSaveItem)
{
    OldSystem old;
    old.version = 150;
    const cEdSystem s = loaded(old);
    ASSERT_EQ(s.vSaveMenu.size(), 4u);
    EXPECT_EQ(s.vSaveMenu[0].strLabel, "a");
    EXPECT_EQ(s.vSaveMenu[1].strLabel, Sjis("オートセーブ"));
    EXPECT_EQ(s.vSaveMenu[1].bEnabled, 1);
    EXPECT_EQ(s.vSaveMenu[2].strLabel, "b");
    EXPECT_EQ(s.vSaveMenu[3].strLabel, "c");
}

// With no Direct3D entry in the file, one is put in front with value 1, and the six-entry list
// drops the trailing "Lost". The VSync value written as 3 comes back as 2.
TEST(SystemData, OptionsOfVersion285GetTheDirect3DEntryInFront)
{
    OldSystem old;
    old.version = 285;
    old.options = {{"WindowMode", 1}, {"Bpp", 16},      {"VSync", 3},
                   {"ShowFps", 0},    {"FreeStage", 0}, {"Lost", 7}};
    const cEdSystem s = loaded(old);
    ASSERT_EQ(s.vSysOption.size(), 6u);
    EXPECT_EQ(s.vSysOption[0].strName, "Direct3D");
    EXPECT_EQ(s.vSysOption[0].nValue, 1);
    EXPECT_EQ(s.vSysOption[1].strName, "WindowMode");
    EXPECT_EQ(s.vSysOption[1].nValue, 1);
    EXPECT_EQ(s.vSysOption[3].strName, "VSync");
    EXPECT_EQ(s.vSysOption[3].nValue, 2);
    EXPECT_EQ(s.vSysOption[5].strName, "FreeStage");
}

// The 22 version 100 entries (1 to 22) spread out to 25. A 0 is inserted at index 9, another 0 at
// index 15 and a 1 at index 18.
TEST(SystemData, CarryOverGroupsOfOldFilesMakeRoomForTheInsertedGroups)
{
    OldSystem old;
    old.version = 100;
    old.carryOver.clear();
    for (int i = 1; i <= 22; ++i)
        old.carryOver.push_back(static_cast<std::uint8_t>(i));
    const cEdSystem s = loaded(old);
    EXPECT_EQ(s.vCarryOver,
              (std::vector<std::uint8_t>{1,  2,  3, 4,  5,  6, 7,  8,  9,  0,  10, 11, 12,
                                         13, 14, 0, 15, 16, 1, 17, 18, 19, 20, 21, 22}));
}

// A version 100 file lacks most switches, and each member it lacks must take its upgrade value.
// For example, byKeyG becomes 177.
TEST(SystemData, SwitchesAddedSinceAnOldFileGetTheirUpgradeValues)
{
    struct Case {
        const char* member;
        int expected;
    };
    OldSystem old;
    old.version = 100;
    old.values["nChallengeStages"] = 12;
    const cEdSystem s = loaded(old);
    // Record values keyed by member name, so each failure message below can name the member.
    const std::map<std::string, int> got = {{"nChallengeStages", s.nChallengeStages},
                                            {"bKeepTestFlows", s.bKeepTestFlows},
                                            {"bTitleMenuPicture", s.bTitleMenuPicture},
                                            {"bMapShowScore", s.bMapShowScore},
                                            {"bChallengeShowTotal", s.bChallengeShowTotal},
                                            {"bFontCentred", s.bFontCentred},
                                            {"bRecordReplay", s.bRecordReplay},
                                            {"bExtraLife", s.bExtraLife},
                                            {"byKeyG", s.byKeyG},
                                            {"bRestoreVarsFree", s.bRestoreVarsFree},
                                            {"bContinueMenu", s.bContinueMenu},
                                            {"bMapShowLives", s.bMapShowLives},
                                            {"bRestoreVarsDirect", s.bRestoreVarsDirect},
                                            {"nFontFace", s.nFontFace},
                                            {"bNoScrollCarry", s.bNoScrollCarry},
                                            {"bRetryStory", s.bRetryStory},
                                            {"bScaleByBox", s.bScaleByBox},
                                            {"bKeepDefeated", s.bKeepDefeated},
                                            {"bTintUnderD3D", s.bTintUnderD3D},
                                            {"bColourCycle", s.bColourCycle}};
    const Case cases[] = {
        {"nChallengeStages", 12},  {"bKeepTestFlows", 0},      {"bTitleMenuPicture", 0},
        {"bMapShowScore", 1},      {"bChallengeShowTotal", 1}, {"bFontCentred", 0},
        {"bRecordReplay", 1},      {"bExtraLife", 1},          {"byKeyG", 177},
        {"bRestoreVarsFree", 1},   {"bContinueMenu", 0},       {"bMapShowLives", 0},
        {"bRestoreVarsDirect", 1}, {"nFontFace", 60},          {"bNoScrollCarry", 1},
        {"bRetryStory", 0},        {"bScaleByBox", 1},         {"bKeepDefeated", 0},
        {"bTintUnderD3D", 1},      {"bColourCycle", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(got.at(c.member), c.expected) << c.member;
    // Version 100 is older than every threshold in membersAt except the always-present members, so
    // only those come from the file.
    EXPECT_EQ(s.vUnlimitedLives, (std::vector<std::int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(s.vMusicLoop, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(s.vDropOnDeath, std::vector<std::uint8_t>(25, 0));
    // Status entries before 204 draw their number over the gauge.
    EXPECT_EQ(s.vStatusItem[2].bGaugeNumber, 1);
    // The default file (version 511) keeps the value of 0 that it wrote.
    EXPECT_EQ(loaded(OldSystem{}).vStatusItem[2].bGaugeNumber, 0);
    // Before 181 the last two ranking kinds did not exist.
    EXPECT_EQ(s.CountModeFlags(0), 3);

    // Colour cycling follows the colour mode of files before 289.
    OldSystem fullColour;
    // Version 288 is one below the colour-cycle threshold, and its nColourMode of 1 makes
    // bColourCycle 0. The version 100 file, which has no colour mode, gets 1 instead.
    fullColour.version = 288;
    fullColour.values["nColourMode"] = 1;
    EXPECT_EQ(loaded(fullColour).bColourCycle, 0);
}

TEST(SystemData, TheExtraBlockOfVersions221To259IsReadAndDropped)
{
    // Versions 220 and 260 lie just outside the range that writes the extra member, and 221 and
    // 259 are its ends.
    for (int version : {220, 221, 259, 260}) {
        SCOPED_TRACE(version);
        OldSystem old;
        old.version = version;
        old.values["unused"] = 12345;
        old.values["bNoScrollCarry"] = 0;
        const cEdSystem s = loaded(old);
        EXPECT_EQ(s.strTitle, "Title");
        // The value 0 read for the next member shows its real file value arriving intact, and the
        // title after the block still reads correctly. So the extra block is consumed exactly when
        // present.
        EXPECT_EQ(s.bNoScrollCarry, 0);
        const auto bytes = SaveToBytes(*std::make_unique<cEdSystem>(s));
        // Whatever version was read, saving writes the current 33 blocks.
        EXPECT_EQ(bytes[4], 33);
    }
}

TEST(SystemData, MusicNumbersOutsideTheBgmTableBecomeNone)
{
    // With two BGM entries, music number 1 is kept. The number 2 (equal to the table size) and -1
    // become 0, and 0 stays 0.
    ASSERT_EQ(g_Database.Bgm.size(), 2u);
    OldSystem old;
    old.musicNo = {1, 2, -1, 0};
    const cEdSystem s = loaded(old);
    EXPECT_EQ(s.vMusicNo, (std::vector<std::int32_t>{1, 0, 0, 0}));
}

TEST(SystemData, ShortFixedRoleListsAreCompletedFromTheDefaults)
{
    // Each list is shorter than its fixed length. Loading keeps what the file has and fills the
    // rest from a new record's defaults.
    OldSystem old;
    old.sysText = {"only"};
    old.modeFlags = 2;
    // Keeps only the first three options (Direct3D, WindowMode and Bpp).
    old.options.resize(3);
    old.musicNo = {1};
    const cEdSystem s = loaded(old);
    ASSERT_EQ(s.SysText.size(), 28u);
    EXPECT_EQ(s.SysText[0], "only");
    EXPECT_EQ(s.SysText[27], Sjis("F3キーでランキングへ登録"));
    ASSERT_EQ(s.vModeFlags.size(), 4u);
    EXPECT_EQ(s.CountModeFlags(3), 0);
    EXPECT_EQ(s.vSysOption.size(), 6u);
    EXPECT_EQ(s.vMusicNo.size(), 4u);
}

TEST(SystemData, DamagedFileIsRefused)
{
    const FileBytes good = systemFile(OldSystem{});
    // Cuts the default file at every 13th byte starting at 0, the empty file. Each cut must fail
    // with 0.
    for (std::size_t cut = 0; cut < good.bytes().size(); cut += 13) {
        SCOPED_TRACE(cut);
        cEdSystem s;
        // A marker value that shows a failed load leaves the record as it was.
        s.strTitle = "live";
        const std::vector<std::uint8_t> shortFile(good.bytes().begin(), good.bytes().begin() + cut);
        EXPECT_EQ(LoadFileBytes(s, shortFile), 0);
        EXPECT_EQ(s.strTitle, "live");
        EXPECT_EQ(s.SysText.size(), 28u);
    }
}

TEST(SystemData, ShiftUpMovesTheTailAndLeavesTheSlot)
{
    std::vector<int> v = {1, 2, 3, 4};
    // ShiftUp copies elements from index 1 one place up. The last element is lost and slot 1 keeps
    // its old value, so {1,2,3,4} becomes {1,2,2,3}.
    ShiftUp(v, 1);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 2, 3}));
    // An index past the end changes nothing.
    ShiftUp(v, 9);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 2, 3}));
}

} // namespace
