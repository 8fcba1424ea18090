#pragma once
// A running stage of 30 x 20 blocks for the play field's drawing tests, on
// a display of a chosen size in one mode of the graphics layer, with a draw
// trace and helpers that put pictures and objects into it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/bitmap_table.h"
#include "media/dd_fill.h"
#include "media/graphics_fixture.h"
#include "support/world_fixture.h"
#include "world/trace.h"

namespace test {

using gfxtest::Mode;
using Grid = std::vector<std::vector<int>>;

const Mode kTexture32{"Texture32", 1, 32, 1};
const Mode kSurface32{"Surface32", 0, 32, 1};
const Mode kSurface8{"Surface8", 0, 8, 0};

// A running stage of 30 x 20 blocks on a display of the given size in one
// mode of the graphics layer, with a draw trace.
class FieldTest : public WorldTest {
protected:
    void SetUpField(const Mode& mode, int width, int height)
    {
        // Empty bitmap slots, whatever an earlier test loaded: a released
        // slot keeps its size, which a layer's scroll would wrap at.
        for (DDSURFACEDATA& sd : g_BitmapSD) {
            DDReleaseSurface(&sd);
            sd = DDSURFACEDATA();
        }
        ASSERT_TRUE(gfxtest::SetUpMode(mode, width, height));
        reader = std::make_unique<gfxtest::PaletteReader>();
        cEdStage data = MakeStage(30, 20, 2, 10);
        data.bShowStatus = 1;
        Start(data);
        g_Stage.Layers.clear();
        g_System.vStatusItem.assign(5, cEdStatusItem());
        g_System.SysText.assign(kSysTexts, "");
        stage->m_NoTimeLimit = 1;
    }
    void TearDown() override
    {
        for (DDSURFACEDATA& sd : g_BitmapSD)
            DDReleaseSurface(&sd);
        gfxtest::TearDownMode();
        test::WorldTest::TearDown();
    }

    // A plain keyed surface in a bitmap slot painted with a picture.
    void Slot(int n, const Grid& picture, int colourKey = 1)
    {
        DDSURFACEDATA& sd = g_BitmapSD[n];
        ASSERT_TRUE(DDCreateSurface(&sd, static_cast<int>(picture[0].size()),
                                    static_cast<int>(picture.size()), colourKey, 1, 0, 0, 0));
        gfxtest::Paint(&sd, picture);
    }
    // A plain keyed surface in a bitmap slot filled with one colour.
    void SlotFilled(int n, int w, int h, int colour)
    {
        DDSURFACEDATA& sd = g_BitmapSD[n];
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 1, 0, 0, 0));
        DDClearPal(&sd, colour);
    }
    int At(int x, int y) const { return reader->at(BackBuffer, x, y); }

    // The draw trace's parts in order ("draw chara 3" -> "chara 3").
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> out;
        for (const std::string& line : trace.LinesStartingWith("draw "))
            out.push_back(line.substr(5));
        return out;
    }
    std::vector<std::string> DrawnOf(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& line : Drawn())
            if (line.compare(0, part.size() + 1, part + " ") == 0) out.push_back(line);
        return out;
    }

    cNpcObj& AddNpc(int z)
    {
        cNpcObj c;
        c.m_Def.Clear();
        c.m_Def.nOperator = 1;
        c.m_Def.nZ = static_cast<std::uint8_t>(z);
        c.m_ObjNo = stage->m_CharaSerial++;
        c.m_Operator = 1;
        c.m_Vars.fill(0);
        c.m_Present = 1;
        return stage->AddChara(c);
    }
    cItemObj& AddItem()
    {
        cItemObj item;
        item.m_ObjNo = 100 + stage->m_ItemSerial++;
        item.m_OnScreen = 1;
        return stage->AddItem(item);
    }
    cShotObj& AddShot(int z)
    {
        cShotObj shot;
        shot.m_ObjNo = 200 + stage->m_BlockSerial++;
        shot.m_OnScreen = 1;
        shot.m_Z = z;
        return stage->AddShot(shot);
    }

    cTraceRecorder trace;
    std::unique_ptr<gfxtest::PaletteReader> reader;
};

// A stage whose scene shows its pause menu.
class PausedStage : public cRunningStage {
public:
    int SceneInPauseMenu() const override { return 1; }
};

} // namespace test
