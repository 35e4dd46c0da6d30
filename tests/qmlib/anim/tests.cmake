# The devel tests build their animation fixtures with the anmwriter's format code.
if(TARGET qm_anim_tests)
  target_include_directories(qm_anim_tests PRIVATE "${CMAKE_SOURCE_DIR}/tools/anmwriter")
  add_dependencies(qm_anim_tests anmwriter)
endif()
if(TARGET anmwriter)
  add_test(NAME anmwriter_round_trip
           COMMAND ${CMAKE_COMMAND} -DANMWRITER=$<TARGET_FILE:anmwriter> -DWORK=${CMAKE_CURRENT_BINARY_DIR}
                   -P ${CMAKE_CURRENT_LIST_DIR}/anmwriter_check.cmake)
endif()
