# The whole frame of every scene at its busy point, drawn to the headless surface and not.
add_executable(qm_drawn_frame_bench ${CMAKE_CURRENT_LIST_DIR}/drawn_frame_bench.cpp)
target_link_libraries(qm_drawn_frame_bench PRIVATE qm_game benchmark::benchmark qm_warnings)
target_compile_definitions(qm_drawn_frame_bench PRIVATE QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
