# Animators and particles: 200 animated objects (the wizard's graph on the real sheets)
# stepping a frame without drawing, and 20 emitters of 50 particles simulated, then drawn
# headless.
if(TARGET qm_render)
  add_executable(qm_anim_bench ${CMAKE_CURRENT_LIST_DIR}/anim_bench.cpp)
  target_link_libraries(qm_anim_bench PRIVATE qm_render benchmark::benchmark qm_warnings)
  target_compile_definitions(qm_anim_bench PRIVATE QM_CONTENT_DIR="${QM_CONTENT_DIR}"
                                                   QM_GENERATED_DIR="${QM_GENERATED_DIR}")
  if(TARGET qm_content_sprites)
    add_dependencies(qm_anim_bench qm_content_sprites)
  endif()
endif()
