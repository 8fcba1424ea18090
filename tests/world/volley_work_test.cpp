// The summon volleys count what they pass as object work (work_meter.h): a
// walk over the characters each one it looks at; the taking of the places
// each character and each spot it files; a question by place each cell of
// the grid, spot and character on a spot it passes; a volley opening
// within the walk that steps the characters each character reached since
// the last that it files again. The characters here stand on one spot,
// whose grid is one cell: a question passes that cell and the spot.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/contact_fixture.h"
#include "world/volley_charas.h"
#include "world/work_meter.h"

namespace {

class VolleyWork : public test::ContactStage {
protected:
    // A pile of characters on one box: the whole list.
    std::vector<cNpcObj*> Pile(int count)
    {
        std::vector<cNpcObj*> pile;
        for (int i = 0; i < count; ++i)
            pile.push_back(&AddChara(2, {400, 300, 16, 16}));
        return pile;
    }

    template <class Event> static std::int64_t StepsOf(Event&& event)
    {
        const std::int64_t before = WorldWork().objects;
        event();
        return WorldWork().objects - before;
    }
};

TEST_F(VolleyWork, QuestionsCountWhatTheyPass)
{
    const auto never = [](cNpcObj&) { return false; };
    const auto always = [](cNpcObj&) { return true; };
    for (const int count : {5, 40}) {
        SCOPED_TRACE(count);
        Build(1);
        const std::vector<cNpcObj*> pile = Pile(count);
        const DRect onPile = pile.front()->Box();
        const DRect beside = {700, 600, 720, 620};
        cVolleyCharas& volley = stage.m_Volley;
        CharaList& charas = stage.m_CharaList;
        const cVolleyScope scope(volley);
        // Until they have looked at twice the list, the questions walk it.
        for (int walk = 0; walk < 3; ++walk)
            EXPECT_EQ(StepsOf([&] { volley.AnyOf(charas, onPile, never); }), count);
        // The places are taken (each character and the spot filed); the
        // first on the spot is asked, then every one on it in list order.
        EXPECT_EQ(StepsOf([&] { volley.AnyOf(charas, onPile, never); }),
                  (count + 1) + 2 + (2 + count));
        EXPECT_EQ(StepsOf([&] { volley.Any(charas, onPile, never); }), 2 + count);
        // The first on the spot answers.
        EXPECT_EQ(StepsOf([&] { volley.Any(charas, onPile, always); }), 2 + 1);
        EXPECT_EQ(StepsOf([&] { volley.AnyOf(charas, onPile, always); }), 2);
        EXPECT_EQ(StepsOf([&] { volley.AnyOf(charas, beside, always); }), 2);
    }
}

// Within the walk that steps the characters the places stay taken from one
// volley to the next: the next volley files again each character the walk
// reached since, and looks again at the last one reached at the one after.
TEST_F(VolleyWork, AVolleyFilesAgainTheCharactersTheWalkReached)
{
    const auto never = [](cNpcObj&) { return false; };
    for (const int reached : {1, 7}) {
        SCOPED_TRACE(reached);
        Build(1);
        const std::vector<cNpcObj*> pile = Pile(20);
        cVolleyCharas& volley = stage.m_Volley;
        const cVolleyWalk walk(volley, stage.m_VolleySolids);
        {
            const cVolleyScope scope(volley);
            for (int question = 0; question < 4; ++question)
                volley.AnyOf(stage.m_CharaList, pile.front()->Box(), never);
        }
        for (int i = 0; i < reached; ++i)
            stage.ReachedChara(*pile[static_cast<std::size_t>(i)]);
        EXPECT_EQ(StepsOf([&] { volley.Open(); }), reached);
        volley.Close();
        EXPECT_EQ(StepsOf([&] { volley.Open(); }), 1);
        volley.Close();
    }
}

} // namespace
