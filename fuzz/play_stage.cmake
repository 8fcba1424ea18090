# Stages valid by the file layouts, made from the input through the records'
# own code and played with their pictures drawn. Its seeds are the bundled
# game's stages, so the game folder is written first, and stages of the
# worst shapes; the target plays from that folder. Shapes that reach a fault
# still open are seeds of the long runs only (corpus/play_stage-long).
set(play_stage_game "${PROJECT_BINARY_DIR}/game")
add_library(play_stage_game STATIC "${CMAKE_CURRENT_LIST_DIR}/fuzz_game.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/play_shapes.cpp")
target_include_directories(play_stage_game PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(play_stage_game PUBLIC runtime default_game_parts)
add_executable(play_stage_seeds "${CMAKE_CURRENT_LIST_DIR}/play_stage_seeds.cpp")
target_link_libraries(play_stage_seeds PRIVATE play_stage_game)
# An input plays for seconds of its own (a minute and more on a loaded
# machine); the frames themselves are bounded by the target.
rt_add_fuzzer(play_stage "${CMAKE_CURRENT_LIST_DIR}/play_stage.cpp" UNIT_TIMEOUT 300
              SEED_COMMAND $<TARGET_FILE:play_stage_seeds> "${play_stage_game}"
                           "${PROJECT_BINARY_DIR}/fuzz/corpus/play_stage-long")
target_link_libraries(fuzz_play_stage PRIVATE play_stage_game)
target_compile_definitions(fuzz_play_stage PRIVATE RT_GAME_FOLDER="${play_stage_game}")
add_dependencies(fuzz_play_stage play_stage_seeds default_game_folder)
