# Frame cost of a crowded level: enemies of every kind, hazards, coins from bursts.
add_executable(qm_crowd_bench ${CMAKE_CURRENT_LIST_DIR}/crowd_bench.cpp)
target_link_libraries(qm_crowd_bench PRIVATE qm_game benchmark::benchmark qm_warnings)
