# Frame cost of the game's test level, with and without a crowd of bodies, and start-up time.
add_executable(qm_game_bench ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp)
target_link_libraries(qm_game_bench PRIVATE qm_game benchmark::benchmark qm_warnings)
