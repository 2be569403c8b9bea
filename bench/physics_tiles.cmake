# Physics: building and tearing down tile layers' colliders of growing size (linear growth).
if(TARGET qm_physics)
  add_executable(qm_physics_tiles_bench ${CMAKE_CURRENT_LIST_DIR}/physics_tiles_bench.cpp)
  target_link_libraries(qm_physics_tiles_bench PRIVATE qm_physics benchmark::benchmark qm_warnings)
endif()
