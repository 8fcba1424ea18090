#pragma once
// The play fuzzer's input read as a game to play: how it is played (frames,
// graphics mode, clock), a common
// palette, a stage, and the player's input for every frame. Every field of
// the records is visited in one fixed order with the range the authoring
// tool gives it (field_bytes.h), so that any input decodes to records valid
// by the file layouts, and a stage that was loaded encodes to the input
// that decodes to it again (within the counts the decoder takes). The
// caller makes the records live through their own save and load code.

#include <cstdint>
#include <span>
#include <vector>

#include "data/ed_database.h"
#include "data/ed_palette.h"
#include "data/ed_stage.h"
#include "world/input_script.h"

namespace fuzzgame {

// Graphics modes a game is drawn in.
enum DrawMode : std::uint8_t { kTexture32 = 0, kSurface32 = 1, kSurface8 = 2 };
inline constexpr int kDrawModes = 3;

struct PlaySettings {
    std::uint16_t frames = 200; // frames played
    std::uint8_t mode = kTexture32; // a DrawMode, modulo kDrawModes
    std::uint32_t clock = 0; // the clock that seeds the stage
};

struct FuzzGame {
    PlaySettings play;
    cEdPalette palette;
    cEdStage stage;
    cInputScript input;
};

// The database the games are played with: the bundled game's, with some of
// its pictures in the Picture table (which it leaves empty) for the picture
// command: a small one first, then a full-screen one.
cEdDatabase PlayDatabase();

// Reads a game from fuzz input. The counts of the database tables in
// g_Database bound the references it draws.
void DecodeGame(std::span<const std::uint8_t> data, FuzzGame& game);
// The input that decodes to the game; lists longer than the decoder takes
// are cut (the game is changed to match).
std::vector<std::uint8_t> EncodeGame(FuzzGame& game);

} // namespace fuzzgame
