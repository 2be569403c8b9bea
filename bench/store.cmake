# Save store and record serialisation: the cost of one committed write, and of a record to JSON and back.
if(TARGET qm_store AND TARGET qm_json)
  add_executable(qm_store_bench ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
  target_link_libraries(qm_store_bench PRIVATE qm_store qm_json benchmark::benchmark qm_warnings)
endif()
