/*
 * Gives cEdChara its member layout, its upgrades from older files and its inheritance copiers.
 * Load reads the placement, the carried item, the flags and the flows, upgrades data from older
 * versions, then copies the flagged groups from the palette entry and checks references. Save
 * checks first and writes the same layout. The copier table is indexed by flag number, so its
 * order must stay in step with the flag positions used in Load's upgrades.
 */
#include "data/ed_chara.h"

#include "data/ed_database.h"
#include "data/load_checks.h"
#include "data/palette_refs.h"
#include "data/placed_record.h"
#include "data/test_flows.h"

namespace {

using CharaCopier = InheritCopier<cEdChara>;

// The copiers of the inheritance groups, indexed by flag number.
const CharaCopier g_CharaInheritProc[kCharaInheritGroups] = {
    CopyName<cEdChara>,
    [](cEdChara& d, const cEdChara& s) {
        // Operator and input number share one flag, so inheriting the group takes both.
        d.nOperator = s.nOperator;
        d.nInputNo = s.nInputNo;
    },
    [](cEdChara& d, const cEdChara& s) { d.nGroup = s.nGroup; },
    [](cEdChara& d, const cEdChara& s) { d.nCharaId = s.nCharaId; },
    CopyConds<cEdChara>,
    [](cEdChara& d, const cEdChara& s) { d.nFacing = s.nFacing; },
    [](cEdChara& d, const cEdChara& s) { d.nCopies = s.nCopies; },
    [](cEdChara& d, const cEdChara& s) {
        // Base, step and mirror travel together, because CopyOffsetX uses all three.
        d.nCopyX = s.nCopyX;
        d.nCopyStepX = s.nCopyStepX;
        d.bCopyMirrorX = s.bCopyMirrorX;
    },
    [](cEdChara& d, const cEdChara& s) {
        d.nCopyY = s.nCopyY;
        d.nCopyStepY = s.nCopyStepY;
        d.bCopyMirrorY = s.bCopyMirrorY;
    },
    CopyGraphic<cEdChara>,
    [](cEdChara& d, const cEdChara& s) { d.nAnimeSet = s.nAnimeSet; },
    [](cEdChara& d, const cEdChara& s) { d.nZ = s.nZ; },
    [](cEdChara& d, const cEdChara& s) { d.bTransparent = s.bTransparent; },
    [](cEdChara& d, const cEdChara& s) {
        d.nCharaEffect = s.nCharaEffect;
        d.nCharaEffectParam1 = s.nCharaEffectParam1;
        d.nCharaEffectParam2 = s.nCharaEffectParam2;
    },
    [](cEdChara& d, const cEdChara& s) {
        d.nDeathEffect = s.nDeathEffect;
        d.nDeathEffectParam = s.nDeathEffectParam;
    },
    [](cEdChara& d, const cEdChara& s) {
        d.nCharaOption1 = s.nCharaOption1;
        d.nEmblemNo = s.nEmblemNo;
    },
    [](cEdChara& d, const cEdChara& s) { d.bFixedFacing = s.bFixedFacing; },
    [](cEdChara& d, const cEdChara& s) { d.nFlying = s.nFlying; },
    [](cEdChara& d, const cEdChara& s) {
        d.nInvincible = s.nInvincible;
        d.nCharaOption2 = s.nCharaOption2;
    },
    [](cEdChara& d, const cEdChara& s) { d.bSolid = s.bSolid; },
    [](cEdChara& d, const cEdChara& s) { d.nSize = s.nSize; },
    [](cEdChara& d, const cEdChara& s) { d.bScrollSync = s.bScrollSync; },
    [](cEdChara& d, const cEdChara& s) {
        d.nSightShape = s.nSightShape;
        d.nSight = s.nSight;
    },
    [](cEdChara& d, const cEdChara& s) { d.nMaxHP = s.nMaxHP; },
    [](cEdChara& d, const cEdChara& s) { d.nMaxSP = s.nMaxSP; },
    [](cEdChara& d, const cEdChara& s) { d.nBoxKind = s.nBoxKind; },
    [](cEdChara& d, const cEdChara& s) { d.nBodyPower = s.nBodyPower; },
    [](cEdChara& d, const cEdChara& s) { d.nBodyImpact = s.nBodyImpact; },
    [](cEdChara& d, const cEdChara& s) { d.nHitEffect = s.nHitEffect; },
    [](cEdChara& d, const cEdChara& s) { d.nDefence = s.nDefence; },
    [](cEdChara& d, const cEdChara& s) { d.nImpactResist = s.nImpactResist; },
    [](cEdChara& d, const cEdChara& s) { d.nStopRate = s.nStopRate; },
    [](cEdChara& d, const cEdChara& s) {
        d.nCharaOption8 = s.nCharaOption8;
        d.nActivateMode = s.nActivateMode;
    },
    [](cEdChara& d, const cEdChara& s) {
        d.nAreaSwitchNo = s.nAreaSwitchNo;
        d.bAreaSwitch = s.bAreaSwitch;
    },
    [](cEdChara& d, const cEdChara& s) { d.nScoreGain = s.nScoreGain; },
    [](cEdChara& d, const cEdChara& s) { d.nCharaOption5 = s.nCharaOption5; },
    // The flows; a character left without any gets one new flow.
    [](cEdChara& d, const cEdChara& s) {
        d.Flows = s.Flows;
        // A character that inherits an empty list still ends up holding one cleared flow.
        if (d.Flows.empty()) d.Flows.emplace_back().Clear();
    },
};

} // namespace

// The order of the Add calls is the file order of the member blocks. The version drops members
// that older files lack; for example, 195 registers neither effect parameter.
void cEdChara::RegisterMembers(int version)
{
    // cEdData::Load registers twice, once for the file version and once for the current one;
    // clearing first stops the tables from doubling.
    ClearMemberTables();
    AddField1(&nPaletteKind, 1);
    AddField2(&nPaletteIndex, 1);
    // The name is the only registered string, so the string table has one entry.
    AddString(&strName, 1);
    AddField1(&nCondMode, 1);
    AddField1(&bCondLatch, 1);
    AddField1(&nFacing, 1);
    AddField1(&nCopies, 1);
    AddField2(&nCopyX, 1);
    AddField2(&nCopyStepX, 1);
    AddField2(&nCopyY, 1);
    AddField2(&nCopyStepY, 1);
    AddField1(&bCopyMirrorX, 1);
    AddField1(&bCopyMirrorY, 1);
    AddField2(&nGraphicNo, 1);
    AddField1(&nGraphicKind, 1);
    AddField2(&nGraphicFrame, 1);
    AddField2(&nAnimeSet, 1);
    AddField1(&nZ, 1);
    AddField1(&bTransparent, 1);
    AddField2(&nCharaEffect, 1);
    if (version >= 196) AddField1(&nCharaEffectParam1, 1);
    AddField1(&nCharaEffectParam2, 1);
    AddField2(&nDeathEffect, 1);
    if (version >= 196) AddField1(&nDeathEffectParam, 1);
    AddField1(&nCharaOption1, 1);
    AddField2(&nEmblemNo, 1);
    AddField1(&nOperator, 1);
    AddField1(&nInputNo, 1);
    AddField1(&nGroup, 1);
    AddField1(&nCharaId, 1);
    AddField1(&nFlying, 1);
    AddField1(&bFixedFacing, 1);
    AddField1(&nInvincible, 1);
    if (version >= 285) AddField1(&nCharaOption2, 1);
    AddField1(&bSolid, 1);
    AddField1(&nSize, 1);
    if (version >= 210) AddField1(&bScrollSync, 1);
    AddField1(&nSightShape, 1);
    AddField1(&nSight, 1);
    AddField4(&nMaxHP, 1);
    AddField4(&nMaxSP, 1);
    AddField2(&nStopRate, 1);
    if (version >= 201) AddField1(&nBoxKind, 1);
    AddField4(&nBodyPower, 1);
    AddField1(&nBodyImpact, 1);
    AddField2(&nHitEffect, 1);
    if (version >= 168) AddField4(&nDefence, 1);
    AddField1(&nImpactResist, 1);
    AddField4(&nScoreGain, 1);
    AddField1(&nCharaOption5, 1);
    AddField1(&bAreaSwitch, 1);
    AddField2(&nAreaSwitchNo, 1);
    AddField1(&nCharaOption8, 1);
    AddField1(&nActivateMode, 1);
}

void cEdChara::Load(plat::ByteReader& f)
{
    LoadPlacement(*this, f);
    ReadKept(f, nCarriedItem);
    LoadInheritance(*this, f);
    LoadFlowList(Flows.Edit(), f);
    if (!KeepTestFlows()) PurgeTestFlows(Flows.Edit());

    // OpenReadBytes set g_FileVersion from the file's leading value, so these upgrades follow the
    // file being read.
    const int v = g_FileVersion;
    if (v < kDataVersion) {
        // Groups inserted into the flags since: the new group is inherited.
        if (v < 168) {
            nDefence = 0;
            InsertEntry(InheritFlags, kCharaInheritGroups, 27, 1);
        }
        if (v < 196) {
            nCharaEffectParam1 = 0;
            nDeathEffectParam = 0;
        }
        if (v < 201) {
            nBoxKind = 0;
            InsertEntry(InheritFlags, kCharaInheritGroups, 24, 1);
        }
        // A box kind was inserted at 2.
        if (v < 206 && nBoxKind >= 2) ++nBoxKind;
        if (v < 210) {
            bScrollSync = 0;
            InsertEntry(InheritFlags, kCharaInheritGroups, 21, 1);
        }
        MoveOldShotGraphic(*this);
        // Files before version 285 have no block for option 2, so it gets 1 instead of whatever
        // value the object already held.
        if (v < 285) nCharaOption2 = 1;
    }
    // Inheritance follows the upgrades so the flags are in the current layout. Checking comes last
    // so that copied references are checked too.
    InheritParams();
    CheckAfterLoad();
}

void cEdChara::Save(ByteWriter& f)
{
    // Checking before writing keeps out-of-range references and empty flows out of the saved file.
    CheckAfterLoad();
    SavePlacement(*this, f);
    // nCarriedItem is not in the member table, so it is written by hand here, matching the
    // ReadKept call in Load.
    f.writeI32(nCarriedItem);
    SaveInheritance(*this, f);
    SaveVector(Flows.Edit(), f);
}

// cEdData::Clear zeroes every registered member and the name, so the nonzero defaults must come
// after it. nCarriedItem is not registered and is set separately.
void cEdChara::Clear()
{
    nCarriedItem = 0;
    cEdData::Clear();
    InheritFlags.assign(kCharaInheritGroups, 0);
    nOperator = 1;
    nGroup = 1;
    nZ = 3;
    nCharaEffectParam2 = 1;
    nMaxHP = 10;
    nStopRate = 10;
    nGraphicKind = 1;
    nGraphicNo = 0;
    nSize = 1;
    bFixedFacing = 1;
    nCharaOption5 = 1;
    nDefence = 0;
}

void cEdChara::InheritParams()
{
    // Passing the copier table lets flag i run copier i.
    InheritFromPalette(*this, g_CharaInheritProc);
}

void cEdChara::CheckAfterLoad()
{
    const cEdDatabase& db = g_Database;
    CheckPaletteRef<cEdChara>(nPaletteKind, nPaletteIndex);
    // Only graphic kind 4 names a Bmp_CharaExc record, so other kinds are not range-checked here.
    if (nGraphicKind == 4 && OutsideTable(nGraphicNo, db.Bmp_CharaExc.size())) {
        nGraphicNo = static_cast<decltype(nGraphicNo)>(ResetTarget(1, db.Bmp_CharaExc.size()));
    }
    // Read as signed, a stored size from 128 to 255 counts as non-positive and, like 0, becomes 1.
    if (static_cast<std::int8_t>(nSize) <= 0) nSize = 1;
    if (OutsideTable(nAnimeSet, db.AnimeSet.size())) {
        nAnimeSet = static_cast<decltype(nAnimeSet)>(ResetTarget(1, db.AnimeSet.size()));
    }
    // An effect outside its table falls back to 0, meaning none.
    if (OutsideTable(nCharaEffect, db.CharaEffect.size())) nCharaEffect = 0;
    if (OutsideTable(nDeathEffect, db.CharaEffect.size())) nDeathEffect = 0;
    if (OutsideTable(nHitEffect, db.Effect.size())) nHitEffect = 0;
    std::vector<cEdFlow>& flows = Flows.Edit();
    for (cEdFlow& flow : flows)
        flow.Check();
    // Each flow is checked before this sweep, so a flow that the check leaves empty is erased as
    // well.
    std::erase_if(flows, [](const cEdFlow& flow) { return flow.IsEmpty(); });
}

void cEdChara::CheckRefs()
{
    for (cEdFlow& flow : Flows.Edit())
        flow.CheckRefs();
}

double cEdChara::CopyOffsetX(int n, int facing) const
{
    // For example, step 16, base 8 and copy 2 give 2 x 16 + 8 = 40.
    const double offset = static_cast<double>(n) * nCopyStepX + nCopyX;
    // Only facing 1 mirrors, turning 40 into -40; any other facing keeps the offset.
    return (facing == 1 && bCopyMirrorX) ? -offset : offset;
}

double cEdChara::CopyOffsetY(int n, int facing) const
{
    // The same rule as CopyOffsetX, applied to the Y members.
    const double offset = static_cast<double>(n) * nCopyStepY + nCopyY;
    return (facing == 1 && bCopyMirrorY) ? -offset : offset;
}
