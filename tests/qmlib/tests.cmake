# Each test binary, run whole with an empty home folder, leaves nothing behind.
set(_binaries qm_lua_tests qm_viewer_tests game_tests)
foreach(m ${QM_MODULES})
  list(APPEND _binaries qm_${m}_tests)
endforeach()
foreach(_binary ${_binaries})
  if(TARGET ${_binary})
    add_test(NAME ${_binary}_leave_nothing_behind
             COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${_binary}>
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/leftovers/${_binary}
                     -P ${CMAKE_CURRENT_LIST_DIR}/leftover_check.cmake
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${_binary}_leave_nothing_behind PROPERTIES TIMEOUT 300)
  endif()
endforeach()
