# What a live reload of a map costs in developer mode: reading the changed file and building
# the scene again, up to its first frame.
add_executable(qm_devtools_bench ${CMAKE_CURRENT_LIST_DIR}/devtools_bench.cpp)
target_link_libraries(qm_devtools_bench PRIVATE qm_game benchmark::benchmark qm_warnings)
