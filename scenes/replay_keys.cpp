/*
 * Polls F1 and F2 during recorded play and sends a save request for g_ReplayLog or g_ReplayLog2. A
 * log that cannot be saved for the live stage only sounds a warning, held back by a file-scope
 * cool-down that ResetReplayKeys zeroes. RequestOpenReplay sends the open request and reads its
 * result.
 */
#include "scenes/replay_keys.h"

#include "core/request.h"
#include "core/request_messages.h"
#include "core/sound_request.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "data/replay_log.h"
#include "platform/input.h"
#include "scenes/scene_mgr.h"

namespace {

// Calls of CheckReplayKeys left before the warning may sound again.
int g_WarningCooldown = 0;

constexpr std::uint32_t kSaveSound = 1;
constexpr std::uint32_t kWarningSound = 3;

} // namespace

int CheckReplayKeys()
{
    // Returns at once in playback or when not recording, so the cool-down is not counted down
    // then.
    if (g_SceneMgr.g_PlayMode == PLAYMODE_REPLAY || g_System.bRecordReplay == 0) return 0;
    if (g_WarningCooldown > 0) --g_WarningCooldown;
    std::uintptr_t which;
    const cReplayLog* log;
    if (plat::keyPolled(plat::VK_F1)) {
        which = 0;
        log = &g_ReplayLog;
    } else if (plat::keyPolled(plat::VK_F2)) {
        which = 1;
        log = &g_ReplayLog2;
    } else {
        return 0;
    }
    if (!log->CanBeSavedFor(g_Stage.strFileName)) {
        if (g_WarningCooldown <= 0) {
            SendSeRequest(kWarningSound);
            g_WarningCooldown = 60;
        }
        return 0;
    }
    SendSeRequest(kSaveSound);
    // which, 0 for F1 or 1 for F2, travels as the request's first parameter to name the log.
    SendRequest(UM_SAVEREPLAY, which, 0, &g_RequestDone);
    return 1;
}

int RequestOpenReplay()
{
    if (!SendRequest(UM_OPENREPLAY, 0, 0, &g_RequestDone)) return 0;
    return g_RequestResult != 0 ? 1 : 0;
}

void ResetReplayKeys()
{
    g_WarningCooldown = 0;
}
