# Game paths and texts. Its seeds are the game's own paths and paths as
# authors write them.
add_executable(game_path_seeds "${CMAKE_CURRENT_LIST_DIR}/game_path_seeds.cpp")
target_link_libraries(game_path_seeds PRIVATE default_game_parts)
rt_add_fuzzer(game_path "${CMAKE_CURRENT_LIST_DIR}/game_path.cpp"
              SEED_COMMAND $<TARGET_FILE:game_path_seeds>)
add_dependencies(fuzz_game_path game_path_seeds)
