# Analytics: what one event costs the main thread with each sink.
if(TARGET qm_analytics)
  add_executable(qm_analytics_bench ${CMAKE_CURRENT_LIST_DIR}/analytics_bench.cpp)
  target_link_libraries(qm_analytics_bench PRIVATE qm_analytics benchmark::benchmark qm_warnings)
endif()
