# Without a display a GL test fails where the display is required, and skips elsewhere.
if(TARGET qm_gl_tests)
  add_test(NAME gl_tests_without_a_display
           COMMAND ${CMAKE_COMMAND} -DGL_TESTS=$<TARGET_FILE:qm_gl_tests>
                   -P ${CMAKE_CURRENT_LIST_DIR}/no_display_check.cmake)
  set_tests_properties(gl_tests_without_a_display PROPERTIES TIMEOUT 120)
endif()
