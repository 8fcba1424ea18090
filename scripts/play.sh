#!/bin/bash
# Builds the game in Release and plays the bundled default game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/release
# Configured once: the build itself configures again when a CMake file
# changes, so a second start with nothing changed reaches the game at once.
# A warning never stops a player's build (a folder configured when warnings
# were errors is configured again, once).
if [[ ! -f "$build/build.ninja" ]] || grep -q '^RT_WERROR:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRT_WERROR=OFF
fi
cmake --build "$build"
game_dir="$build/game"
mkdir -p "$game_dir"
cd "$game_dir"
# The game opens at its title menu. An argument names a stage file (or a
# replay file) to play at once instead.
exec "../quenholt" "$@"
