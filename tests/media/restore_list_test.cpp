// The restore list: the surfaces in the order they were listed, as a
// vector that searched for each surface leaving would hold them, with a
// surface leaving, or moving, from its place without a search.

#include "media/restore_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "media/dd_surface.h"

namespace {

// Surfaces in a list of the test's own, which forgets them before they go.
class RestoreList : public ::testing::Test {
protected:
    void TearDown() override { list.clear(); }

    // Enters, takes out and moves as the searched vector does.
    void Enter(DDSURFACEDATA* s)
    {
        list.push_back(s);
        model.push_back(s);
    }
    void Remove(DDSURFACEDATA* s)
    {
        list.Remove(s);
        std::erase(model, s);
    }
    void Move(DDSURFACEDATA* from, DDSURFACEDATA* to)
    {
        list.Repoint(from, to);
        std::replace(model.begin(), model.end(), from, to);
    }
    void ExpectAsTheModel()
    {
        EXPECT_EQ(list.Listed(), model);
        EXPECT_EQ(list.size(), model.size());
        if (!model.empty()) {
            EXPECT_EQ(list.back(), model.back());
        }
    }

    std::vector<DDSURFACEDATA> surfaces; // sized once, before any is listed
    cRestoreList list;
    std::vector<DDSURFACEDATA*> model;
};

// Random entries, removals and moves over a few surfaces, some listed twice
// (made again while listed): the same entries in the same order as the
// searched vector, after every step.
TEST_F(RestoreList, KeepsTheOrderOfASearchedVector)
{
    surfaces.resize(60);
    // Half the surfaces stand unlisted, for a listed one to move into.
    std::vector<DDSURFACEDATA*> unlisted;
    for (std::size_t i = 30; i < surfaces.size(); ++i)
        unlisted.push_back(&surfaces[i]);
    std::mt19937 random(76);
    for (int step = 0; step < 4000; ++step) {
        DDSURFACEDATA* s = &surfaces[random() % 30];
        switch (random() % 4) {
        case 0:
        case 1:
            if (std::count(model.begin(), model.end(), s) < 2) Enter(s);
            break;
        case 2:
            Remove(s);
            break;
        default:
            if (std::count(model.begin(), model.end(), s) == 0) break;
            DDSURFACEDATA* to = unlisted.back();
            unlisted.pop_back();
            Move(s, to);
            // The surface moved from stands in for the one moved into.
            Move(to, s);
            unlisted.push_back(to);
            break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAsTheModel()) << step;
    }
}

// Thousands listed, most leaving in a scattered order while others enter
// and move: no search, whatever the list's length.
TEST_F(RestoreList, ASurfaceLeavesOrMovesWithoutASearch)
{
    constexpr std::size_t kMany = 3000;
    surfaces.resize(2 * kMany);
    for (std::size_t i = 0; i < kMany; ++i)
        Enter(&surfaces[i]);
    for (std::size_t i = 0; i < kMany; ++i) {
        const std::size_t k = i * 7 % kMany;
        if (k % 10 == 0) {
            Move(&surfaces[k], &surfaces[kMany + k]);
        } else {
            Remove(&surfaces[k]);
            if (i % 3 == 0) Enter(&surfaces[kMany + k]);
        }
    }
    ExpectAsTheModel();
    EXPECT_EQ(list.Searched(), 0);
}

} // namespace
