# The measure of the bundled game's music against its sound effects, played
# by the runtime through SDL's disk audio driver (tools/audio-balance.sh
# runs it). Its reading of a capture is a library of its own, which the
# tools' tests check.
add_library(audio_balance_levels STATIC "${CMAKE_CURRENT_LIST_DIR}/audio_balance/levels.cpp")
target_include_directories(audio_balance_levels PUBLIC "${PROJECT_SOURCE_DIR}")
add_executable(audio_balance "${CMAKE_CURRENT_LIST_DIR}/audio_balance/main.cpp")
target_link_libraries(audio_balance PRIVATE audio_balance_levels runtime)

cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL
  cmake_language EVAL CODE "
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE audio_balance_levels)
endif()")
