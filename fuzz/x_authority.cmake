# The X authority file that the start-up reads before it asks a display.
rt_add_fuzzer(x_authority "${CMAKE_CURRENT_LIST_DIR}/x_authority.cpp")
