# Frame cost of each boss fight beside a level of the first world.
add_executable(qm_boss_bench ${CMAKE_CURRENT_LIST_DIR}/boss_bench.cpp)
target_link_libraries(qm_boss_bench PRIVATE qm_game benchmark::benchmark qm_warnings)
