# System.ini. Its seeds are the bundled game's file and files as players
# edit them.
add_executable(system_ini_seeds "${CMAKE_CURRENT_LIST_DIR}/system_ini_seeds.cpp")
target_link_libraries(system_ini_seeds PRIVATE default_game_parts)
rt_add_fuzzer(system_ini "${CMAKE_CURRENT_LIST_DIR}/system_ini.cpp"
              SEED_COMMAND $<TARGET_FILE:system_ini_seeds>)
add_dependencies(fuzz_system_ini system_ini_seeds)
