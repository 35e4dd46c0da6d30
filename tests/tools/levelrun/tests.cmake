# The level runner's tests run its library in-process and its program in
# new processes.
qm_test_binary(levelrun_tests "${CMAKE_CURRENT_LIST_DIR}" levelrun_lib PNG::PNG)
if(TARGET levelrun_tests)
  target_compile_definitions(levelrun_tests PRIVATE LEVELRUN_PROGRAM="$<TARGET_FILE:levelrun>")
  add_dependencies(levelrun_tests levelrun)
endif()
