/*
 * Passes a sound-effect slot to the main window as a UM_SE request.
 */
#include "core/sound_request.h"

#include "core/request.h"
#include "core/request_messages.h"

void SendSeRequest(std::uint32_t slot)
{
    SendRequest(UM_SE, slot, 0);
}
