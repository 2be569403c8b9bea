# Physics: 1,000 boxes falling onto a floor, stepped by Box2D alone and through our world;
# prints the ratio of the two (our overhead over Box2D).
if(TARGET qm_physics)
  add_executable(qm_physics_bench ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
  target_link_libraries(qm_physics_bench PRIVATE qm_physics benchmark::benchmark qm_warnings)
endif()
