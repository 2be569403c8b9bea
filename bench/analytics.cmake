# Analytics: what one event costs the main thread with each sink.
if(TARGET qm_analytics)
  # The HTTP sink's row posts to the tests' small server on 127.0.0.1.
  add_executable(qm_analytics_bench ${CMAKE_CURRENT_LIST_DIR}/analytics_bench.cpp
                                    ${PROJECT_SOURCE_DIR}/tests/support/LoopbackHttpServer.cpp)
  target_include_directories(qm_analytics_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(qm_analytics_bench PRIVATE qm_analytics benchmark::benchmark qm_warnings)
endif()
