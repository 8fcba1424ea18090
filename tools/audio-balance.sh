#!/bin/bash
# Measures the bundled game's music against its sound effects through SDL's
# disk audio driver, for each soundfont given (by default TimGM6mb, which
# scripts/install-deps.sh installs), so that the balance can be checked again
# after a change of the songs, the sounds or the soundfont:
#
#   tools/audio-balance.sh [soundfont.sf2 ...]
#
# For each soundfont, put into a fresh copy of the game folder (the game
# takes a soundfont of its folder first):
# - audio_balance plays every sound effect and song alone, then each sound
#   of the Sound table over each song, and prints their levels (RMS and
#   peak, the effects' first 50 ms) and how much each sound raises the
#   song's 50 ms level where it starts;
# - the game itself plays the stored play-through (tests/demos/
#   playthrough.session: the title, the world map, stages with jumps, shots
#   and coins, their results) for BALANCE_SECONDS (150 by default), and the
#   capture's peak and clipped samples are printed.
# Builds what it runs in Release, in the folder scripts/play.sh uses.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/release
[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target quenholt audio_balance default_game_folder

fonts=("$@")
[[ ${#fonts[@]} -gt 0 ]] || fonts=(/usr/share/sounds/sf2/TimGM6mb.sf2)
seconds=${BALANCE_SECONDS:-150}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for font in "${fonts[@]}"; do
  [[ -f "$font" ]] || { echo "no soundfont $font" >&2; exit 1; }
  name=$(basename "$font" .sf2)
  game="$work/$name"
  cp -r "$build/game" "$game"
  cp -r "$game/default" "$game/data"
  cp "$font" "$game/"
  echo "== $name"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name-parts.raw" \
    "$build/tools/audio_balance" play "$game"
  # The game runs at its own pace for the time given, then is asked to end;
  # its single-instance lock is its own, apart from a game the player runs.
  mkdir "$work/$name-run"
  (cd "$game" && XDG_RUNTIME_DIR="$work/$name-run" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/$name-game.raw" \
    RT_PLAY_INPUT="$root/tests/demos/playthrough.session" \
    timeout -s TERM "$seconds" "$root/$build/quenholt" > /dev/null 2>&1 || true)
  printf 'the game, the play-through: '
  "$build/tools/audio_balance" levels "$work/$name-game.raw"
  echo
done
