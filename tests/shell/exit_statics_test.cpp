// A library may end the process with exit() while the game runs: the
// program then ends at once, before the destructors of the objects with
// static storage made before it started (see shell/entry.cpp). An object
// of static storage made while the program runs would be destroyed before
// that, under the threads that use it. So no object that the program's own
// code makes while it runs may have a destructor that runs at exit: each
// such object lives as long as the process. Checked by watching the
// destructors registered to run at exit while the game runs, from the
// title menu to a played stage, in a process of its own.
#include "scenes/game_play.h"
#include "scenes/scene_mgr.h"
#include "scenes/scene_table.h"
#include "scenes/title_scene.h"
#include "shell/running_game.h"
#include "support/played_game.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

// This program's own module, as the compiler names it when it registers a
// destructor of an object with static storage.
extern "C" void* __dso_handle;

namespace {

// The destructors registered by this program's code while watched: each
// one's function and the code that registered it.
struct Registration {
    void* destructor;
    void* registeredBy;
};
std::atomic<bool> g_Watching{false};
std::atomic<int> g_Registered{0};
Registration g_Registrations[32];

} // namespace

// Every destructor of an object with static storage is registered here, as
// the objects are made; the C library's registration does the work.
extern "C" int __cxa_atexit(void (*destructor)(void*), void* object, void* module)
{
    using Register = int (*)(void (*)(void*), void*, void*);
    static const auto next = reinterpret_cast<Register>(::dlsym(RTLD_NEXT, "__cxa_atexit"));
    if (g_Watching && module == &__dso_handle) {
        const int n = g_Registered++;
        if (n < static_cast<int>(std::size(g_Registrations)))
            g_Registrations[n] = {reinterpret_cast<void*>(destructor), __builtin_return_address(0)};
    }
    return next(destructor, object, module);
}

namespace {

// The frames of the title menu and of play that the game ran.
std::atomic<int> g_MenuFrames{0};
std::atomic<int> g_PlayFrames{0};

class CountedTitle : public cTitleScene {
public:
    void Run() override
    {
        cTitleScene::Run();
        if (m_Phase == PHASE_MENU) ++g_MenuFrames;
    }
};

class CountedPlay : public cGamePlay {
public:
    void Run() override
    {
        cGamePlay::Run();
        if (m_Phase == PHASE_PLAY) ++g_PlayFrames;
    }
};

// Plays the title menu, then the first stage, for some frames each while
// watching; ends the process with the number of destructors registered
// meanwhile, and names each by its place in the program (for addr2line).
[[noreturn]] void PlayWatched()
{
    test::PlayedGame game{[] { return std::unique_ptr<cScene>(new CountedPlay); }};
    g_SceneFactories[SCENE_TITLE] = [] { return std::unique_ptr<cScene>(new CountedTitle); };
    constexpr int kFrames = 30;
    g_Watching = true;
    const auto title =
        test::RunGame({}, [] { test::WaitFor([] { return g_MenuFrames > kFrames; }, 120); });
    const auto play = test::RunGame({"data\\stg4\\Stage1.stg4"}, [] {
        test::WaitFor([] { return g_PlayFrames > kFrames; }, 120);
    });
    g_Watching = false;
    Dl_info self{};
    ::dladdr(reinterpret_cast<void*>(&PlayWatched), &self);
    const auto base = reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    const int registered = g_Registered;
    for (int i = 0; i < registered && i < static_cast<int>(std::size(g_Registrations)); ++i)
        std::fprintf(stderr, "a destructor at 0x%zx registered by 0x%zx\n",
                     reinterpret_cast<std::uintptr_t>(g_Registrations[i].destructor) - base,
                     reinterpret_cast<std::uintptr_t>(g_Registrations[i].registeredBy) - base);
    const bool ran = g_MenuFrames > kFrames && g_PlayFrames > kFrames;
    std::fprintf(stderr, "ran %d, registered %d\n", ran ? 1 : 0, registered);
    std::fflush(stderr);
    std::_Exit(ran && title.status == 0 && play.status == 0 ? registered : 100);
}

TEST(ExitStatics, NoObjectMadeWhileTheGameRunsIsDestroyedAtExit)
{
    // A process of its own, in which nothing of the program ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayWatched(), ::testing::ExitedWithCode(0), "ran 1, registered 0");
}

} // namespace
