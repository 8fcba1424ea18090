// A fuzzed game's stage visited field by field, in one order for the
// decoder and the encoder: how it is played, the palette, the stage's
// settings and layers, the blocks, characters and items placed on it (their
// flows visited by FlowFields) and the player's input. The ranges are the
// authoring tool's where it has one (the status table, the option labels),
// otherwise a span an author would use.

#include "fuzz/fuzz_game.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/field_bytes.h"
#include "fuzz/flow_fields.h"
#include "fuzz/record_fields.h"
#include "tools/default_game/game_data.h"

namespace fuzzgame {
namespace {

// The last column (row) of a stage of that many, or 0.
long long LastOf(int count)
{
    return std::max<long long>(static_cast<long long>(count) - 1, 0);
}

class Visitor : public FlowFields {
public:
    using FlowFields::FlowFields;

    // What the stage's own lists hold, for the references into them.
    int m_Width = 40;
    int m_Height = 20;
    int m_PlacedItems = 0;

    // Where a placed block, character or item stands on the map.
    template <class V, class O> void Position(V& v, O& o)
    {
        v.Field(o.nX, 0, LastOf(m_Width));
        v.Field(o.nY, 0, LastOf(m_Height));
    }

    // What blocks, characters and items share: their palette entry, what they
    // inherit from it, their name and their appearance conditions.
    template <class V, class O> void PaletteEntry(V& v, O& o, int inheritGroups, int mostFlags)
    {
        v.Field(o.nPaletteKind, 0, 2);
        v.Field(o.nPaletteIndex, 0, 8);
        Values(v, o.InheritFlags, inheritGroups, mostFlags, 0, 1);
        Text(v, o.strName, TextKind::kName);
        Conds(v, o.Conds);
        v.Field(o.nCondMode, 0, 1);
        Flag(v, o.bCondLatch);
    }

    template <class V> void Block(V& v, cEdBlock& b, bool placed)
    {
        if (placed) Position(v, b);
        PaletteEntry(v, b, kBlockInheritGroups, 16);
        v.Field(b.nGraphicNo, 0, 119);
        v.Field(b.nGraphicKind, 0, 4);
        v.Field(b.nGraphicFrame, 0, 7);
        v.Field(b.nLayer, 0, 1);
        Flag(v, b.bHidden);
        Flag(v, b.bOverlay);
        v.Field(b.nOverlayPiece, 0, 15);
        v.Field(b.nHitMode, 0, 2);
        v.Field(b.nPassGroup, -1, 7);
        v.Field(b.nEffect, 0, 5);
        v.Field(b.nEffectValue, -100, 100);
        v.Field(b.nItemKind, 0, 2);
        v.Field(b.nItemIndex, 0, 8);
        Flag(v, b.bNoSummon);
    }

    template <class V> void Chara(V& v, cEdChara& c, bool placed)
    {
        if (placed) {
            Position(v, c);
            v.Field(c.nCarriedItem, -1, m_PlacedItems - 1);
        }
        PaletteEntry(v, c, kCharaInheritGroups, 48);
        v.Field(c.nFacing, 0, 1);
        v.Field(c.nCopies, 0, 3);
        v.Field(c.nCopyX, -64, 64);
        v.Field(c.nCopyStepX, -32, 32);
        v.Field(c.nCopyY, -64, 64);
        v.Field(c.nCopyStepY, -32, 32);
        Flag(v, c.bCopyMirrorX);
        Flag(v, c.bCopyMirrorY);
        v.Field(c.nGraphicNo, 0, 119);
        v.Field(c.nGraphicKind, 0, 4);
        v.Field(c.nGraphicFrame, 0, 7);
        v.Field(c.nAnimeSet, 0, m_Tables.animeSet);
        v.Field(c.nZ, 0, 7);
        Flag(v, c.bTransparent);
        v.Field(c.nCharaEffect, 0, m_Tables.charaEffect);
        v.Field(c.nCharaEffectParam1, -10, 10);
        v.Field(c.nCharaEffectParam2, 0, 10);
        v.Field(c.nDeathEffect, 0, m_Tables.charaEffect);
        v.Field(c.nDeathEffectParam, 0, 10);
        v.Field(c.nCharaOption1, 0, 3);
        v.Field(c.nEmblemNo, 0, 119);
        v.Field(c.nOperator, 0, 1);
        v.Field(c.nInputNo, 0, 0);
        v.Field(c.nGroup, 0, 7);
        v.Field(c.nCharaId, 0, 99);
        v.Field(c.nFlying, 0, 3);
        Flag(v, c.bFixedFacing);
        v.Field(c.nInvincible, 0, 2);
        v.Field(c.nCharaOption2, 0, 1);
        Flag(v, c.bSolid);
        v.Field(c.nSize, 1, 10);
        Flag(v, c.bScrollSync);
        v.Field(c.nSightShape, 0, 4);
        v.Field(c.nSight, 0, 40);
        v.Field(c.nMaxHP, 0, 999);
        v.Field(c.nMaxSP, 0, 999);
        v.Field(c.nStopRate, 0, 200);
        v.Field(c.nBoxKind, 0, 3);
        v.Field(c.nBodyPower, -10, 100);
        v.Field(c.nBodyImpact, -20, 20);
        v.Field(c.nHitEffect, 0, m_Tables.effect);
        v.Field(c.nDefence, 0, 100);
        v.Field(c.nImpactResist, 0, 20);
        v.Field(c.nScoreGain, -100, 1000);
        v.Field(c.nCharaOption5, 0, 1);
        Flag(v, c.bAreaSwitch);
        v.Field(c.nAreaSwitchNo, 0, 20);
        v.Field(c.nCharaOption8, 0, 3);
        v.Field(c.nActivateMode, 0, 2);
        cEdFlow fresh;
        fresh.Clear();
        List(v, c.Flows.Edit(), 3, 48, fresh, [&](cEdFlow& f) { Flow(v, f, 1); });
    }

    template <class V> void Item(V& v, cEdItem& it, bool placed)
    {
        if (placed) Position(v, it);
        PaletteEntry(v, it, kItemInheritGroups, 16);
        v.Field(it.nItemOption1, -32, 32);
        v.Field(it.nItemOption2, -32, 32);
        v.Field(it.nGraphicNo, 0, 119);
        v.Field(it.nGraphicKind, 0, 4);
        v.Field(it.nGraphicFrame, 0, 7);
        v.Field(it.nItemOption3, 0, 10);
        Flag(v, it.bHidden);
        Flag(v, it.bOverlay);
        v.Field(it.nOverlayPiece, 0, 15);
        Flag(v, it.bShowGraphic);
        v.Field(it.nTakeMode, 0, 2);
        v.Field(it.nSize, 1, 4);
        v.Field(it.nSound, 0, m_Tables.sound);
        cEdCommand fresh;
        fresh.Clear();
        fresh.m_ListKind = 1;
        List(v, it.Commands, 3, 24, fresh, [&](cEdCommand& c) { Command(v, c, 1, 1); });
    }

    template <class V>
    void Palette(V& v, std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas,
                 std::vector<cEdItem>& items)
    {
        List(v, blocks, 6, 400, NoneBlock(), [&](cEdBlock& b) { Block(v, b, false); });
        List(v, charas, 6, 400, NoneChara(), [&](cEdChara& c) { Chara(v, c, false); });
        List(v, items, 6, 400, NoneItem(), [&](cEdItem& i) { Item(v, i, false); });
    }

    template <class V> void Area(V& v, cEdArea& a)
    {
        Flag(v, a.bLeft);
        Flag(v, a.bRight);
        Flag(v, a.bTop);
        Flag(v, a.bBottom);
        v.Field(a.nLeft, 0, 20);
        v.Field(a.nRight, 0, 20);
        v.Field(a.nTop, 0, 20);
        v.Field(a.nBottom, 0, 20);
    }

    template <class V> void Layer(V& v, cEdLayer& l)
    {
        Flag(v, l.bShow);
        Flag(v, l.bFill);
        v.Field(l.nFillColor, 0, 255);
        v.Field(l.nFront, 0, 1);
        v.Real(l.dFactorX, -2.0, 2.0);
        v.Real(l.dFactorY, -2.0, 2.0);
        Flag(v, l.bAutoX);
        Flag(v, l.bAutoY);
        Text(v, l.strPicture, TextKind::kPicture);
        v.Real(l.dOffsetX, -640.0, 640.0);
        v.Real(l.dOffsetY, -480.0, 480.0);
    }

    template <class V> void BoxSetting(V& v, std::int32_t& size)
    {
        v.Field(size, 0, 64);
    }

    template <class V> void Stage(V& v, cEdStage& s)
    {
        Text(v, s.strStageText, TextKind::kName);
        v.Field(s.nWidth, 20, 120);
        v.Field(s.nSpare1, 0, 0);
        v.Field(s.nSpare2, 0, 0);
        v.Field(s.nHeight, 15, 60);
        Flag(v, s.bLimitLeft);
        Flag(v, s.bLimitRight);
        Flag(v, s.bLimitTop);
        Flag(v, s.bLimitBottom);
        v.Field(s.nLimitLeft, 0, 100);
        v.Field(s.nLimitRight, 0, 120);
        v.Field(s.nLimitTop, 0, 45);
        v.Field(s.nLimitBottom, 0, 60);
        v.Field(s.nFrameRate, 1, 120);
        Flag(v, s.bTimeLimit);
        v.Field(s.nTimeLimit, 0, 999);
        v.Field(s.nTimeWarning, 0, 999);
        Flag(v, s.bAutoScrollX);
        Flag(v, s.bAutoScrollY);
        v.Field(s.nAutoScrollX, -480, 480);
        v.Field(s.nAutoScrollY, -480, 480);
        v.Real(s.dGravity, 0.0, 2.0);
        v.Field(s.nSpeedLevel, 1, 19);
        v.Field(s.nHitLevel, 0, 5);
        v.Field(s.nBgm, 0, m_Tables.bgm);
        Flag(v, s.bBgmLoop);
        Flag(v, s.bKeepBgm);
        Flag(v, s.bZOrder);
        Flag(v, s.bCarryStatus);
        Flag(v, s.bStoreStatus);
        Flag(v, s.bAutoAdvance);
        Flag(v, s.bShowStatus);
        Flag(v, s.bShowStageNo);
        Flag(v, s.bShowStartSign);
        Flag(v, s.bShowClear);
        Flag(v, s.bShowGameOver);
        for (std::int32_t* size :
             {&s.nPlayerBoxW, &s.nPlayerBoxH, &s.nPlayerFlyBoxW, &s.nPlayerFlyBoxH, &s.nPlayerHitW,
              &s.nPlayerHitH, &s.nPlayerFlyHitW, &s.nPlayerFlyHitH, &s.nPlayerShotHitW,
              &s.nPlayerShotHitH, &s.nPlayerPickW, &s.nPlayerPickH})
            BoxSetting(v, *size);
        for (std::int32_t* bottom :
             {&s.bPlayerBoxBottom, &s.bPlayerFlyBoxBottom, &s.bPlayerHitBottom,
              &s.bPlayerFlyHitBottom})
            Flag(v, *bottom);
        for (std::int32_t* show : {&s.nShowBox, &s.nShowHit, &s.nShowShotHit, &s.nShowPick})
            v.Field(*show, 0, 2);
        for (std::int32_t* colour : {&s.nColorBox, &s.nColorHit, &s.nColorShotHit, &s.nColorPick})
            v.Field(*colour, 0, 7);
        for (std::int32_t* size :
             {&s.nCharaBoxW, &s.nCharaBoxH, &s.nCharaFlyBoxW, &s.nCharaFlyBoxH, &s.nCharaHitW,
              &s.nCharaHitH, &s.nCharaFlyHitW, &s.nCharaFlyHitH, &s.nCharaShotHitW,
              &s.nCharaShotHitH})
            BoxSetting(v, *size);
        for (std::int32_t* bottom : {&s.bCharaBoxBottom, &s.bCharaFlyBoxBottom, &s.bCharaHitBottom,
                                     &s.bCharaFlyHitBottom})
            Flag(v, *bottom);
        for (std::int32_t* size :
             {&s.nItemBoxW, &s.nItemBoxH, &s.nPlayerShotW, &s.nPlayerShotH, &s.nPlayerShotBoxW,
              &s.nPlayerShotBoxH, &s.nCharaShotW, &s.nCharaShotH, &s.nCharaShotBoxW,
              &s.nCharaShotBoxH})
            BoxSetting(v, *size);
        v.Field(s.nSpare3, 1, 1);
        v.Field(s.nOuterX, 0, 4000);
        v.Field(s.nOuterY, 0, 2000);
        Flag(v, s.bHitOnScreenOnly);
        v.Field(s.nPlayerAttackerGuard, 0, 120);
        v.Field(s.nPlayerGuard, 0, 120);
        v.Field(s.nCharaAttackerGuard, 0, 120);
        v.Field(s.nCharaGuard, 0, 120);
        Values(v, s.ResultFlags, 5, 16, 0, 1);
        for (cEdArea& area : s.Areas)
            Area(v, area);
        cEdLayer freshLayer;
        freshLayer.SetDefaults();
        List(v, s.Layers, 4, 16, freshLayer, [&](cEdLayer& l) { Layer(v, l); });
        m_Width = s.nWidth;
        m_Height = s.nHeight;
        m_Layers = static_cast<int>(s.Layers.size());
        Palette(v, s.PaletteBlocks, s.PaletteCharas, s.PaletteItems);
        // The items first: the characters name the ones they carry.
        List(v, s.PlacedItems, 8, 2000, NoneItem(), [&](cEdItem& i) { Item(v, i, true); });
        m_PlacedItems = static_cast<int>(s.PlacedItems.size());
        List(v, s.PlacedBlocks, 60, 30000, NoneBlock(), [&](cEdBlock& b) { Block(v, b, true); });
        List(v, s.PlacedCharas, 8, 2000, NoneChara(), [&](cEdChara& c) { Chara(v, c, true); });
        s.TextItems.clear();
    }

    template <class V> void Play(V& v, PlaySettings& p)
    {
        v.Field(p.frames, 60, 240);
        // Mostly the game's own mode: each change of mode loads the game's
        // pictures again.
        v.Field(p.mode, kTexture32, kTexture32);
        v.Field(p.clock, 0, 0xffffffff);
    }

    // Runs of input: the direction bits, the buttons and how many frames
    // they are held, until the input ends.
    template <class V> void Input(V& v, cInputScript& script)
    {
        if constexpr (V::kDecoding) {
            script.m_Frames.clear();
            while (!v.AtEnd()) {
                const std::uint16_t dir = v.Byte() & 15;
                const std::uint16_t buttons = v.Byte();
                script.Hold(dir, buttons, 1 + v.Byte() % 32);
            }
        } else {
            for (const InputFrame& f : script.m_Frames) {
                v.Put(static_cast<std::uint8_t>(f.m_Dir));
                v.Put(static_cast<std::uint8_t>(f.m_Buttons));
                v.Put(0);
            }
        }
    }

    template <class V> void Game(V& v, FuzzGame& game)
    {
        Play(v, game.play);
        Palette(v, game.palette.PaletteBlocks, game.palette.PaletteCharas,
                game.palette.PaletteItems);
        Stage(v, game.stage);
        Input(v, game.input);
    }
};

} // namespace

cEdDatabase PlayDatabase()
{
    cEdDatabase database = defgame::gameDatabase();
    for (const char* file : {"bmp\\Item_Mini.bmp", "bmp\\back\\Meadow.bmp"}) {
        cEdPicture& picture = database.Picture.emplace_back();
        picture.m_Name = file;
        picture.m_FileName = file;
    }
    return database;
}

void DecodeGame(std::span<const std::uint8_t> data, FuzzGame& game)
{
    Decoder decoder(data);
    Visitor(DatabaseTables()).Game(decoder, game);
}

std::vector<std::uint8_t> EncodeGame(FuzzGame& game)
{
    Encoder encoder;
    Visitor(DatabaseTables()).Game(encoder, game);
    return encoder.Take();
}

} // namespace fuzzgame
