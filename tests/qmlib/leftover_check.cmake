# Runs a test binary with an empty home folder and no XDG_DATA_HOME, then
# checks that nothing was left: the home folder is still empty, and every user
# data folder that a platform logged is gone, with the folder that held it.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{HOME} "${WORK}/home")
unset(ENV{XDG_DATA_HOME})
# This run looks for files left behind; leaks are checked test by test, and a
# binary that starts the engine more than once loses the GL driver's stacks.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
# Results are checked test by test (ctest runs each test in a process of its
# own); here only what the run leaves counts, so a test that fails when the
# whole binary shares one process is reported but does not fail the check.
execute_process(COMMAND ${BINARY} OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(STATUS "${BINARY} ended with ${_rc} when run whole")
endif()
file(GLOB_RECURSE _left LIST_DIRECTORIES true "${WORK}/home/*")
if(_left)
  message(FATAL_ERROR "left in the home folder: ${_left}")
endif()
string(REGEX MATCHALL "User data dir: [^\n]*" _logged "${_out}${_err}")
list(REMOVE_DUPLICATES _logged)
set(_count 0)
foreach(_line IN LISTS _logged)
  string(REPLACE "User data dir: " "" _dir "${_line}")
  get_filename_component(_holder "${_dir}" DIRECTORY)
  if(EXISTS "${_dir}" OR EXISTS "${_holder}")
    message(FATAL_ERROR "left behind: ${_holder}")
  endif()
  math(EXPR _count "${_count} + 1")
endforeach()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "${_count} data folders made and removed")
