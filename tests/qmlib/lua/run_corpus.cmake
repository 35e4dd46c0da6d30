# Runs one corpus program with qmlua and compares its standard output with
# NAME.expected. When NAME.stderr exists the program must fail with status 1
# and that error output; otherwise it must succeed.
# Use: cmake -DQMLUA=<runner> -DDIR=<corpus dir> -DPROG=<file.lua> -DOUTDIR=<dir> -P run_corpus.cmake
get_filename_component(name "${PROG}" NAME_WE)
# A first line "-- args: ..." gives the program's arguments; "-- stdin" feeds the
# program to the runner on its standard input instead of naming it.
set(args "")
file(STRINGS "${DIR}/${PROG}" first LIMIT_COUNT 1)
if(first MATCHES "^-- args: (.*)$")
  separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
if(first MATCHES "^-- stdin")
  execute_process(COMMAND "${QMLUA}"
                  WORKING_DIRECTORY "${DIR}" INPUT_FILE "${DIR}/${PROG}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
else()
  execute_process(COMMAND "${QMLUA}" "${PROG}" ${args}
                  WORKING_DIRECTORY "${DIR}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()
file(READ "${DIR}/${name}.expected" expected)
set(failed "")
if(EXISTS "${DIR}/${name}.stderr")
  file(READ "${DIR}/${name}.stderr" experr)
  if(NOT rc EQUAL 1)
    string(APPEND failed "exit status ${rc}, expected 1\n")
  endif()
  if(NOT err STREQUAL experr)
    string(APPEND failed "error output differs:\n--- expected\n${experr}--- actual\n${err}\n")
  endif()
elseif(NOT rc EQUAL 0)
  string(APPEND failed "exit status ${rc}\n${err}\n")
endif()
if(NOT out STREQUAL expected)
  file(MAKE_DIRECTORY "${OUTDIR}")
  file(WRITE "${OUTDIR}/${name}.actual" "${out}")
  execute_process(COMMAND diff -u "${DIR}/${name}.expected" "${OUTDIR}/${name}.actual" OUTPUT_VARIABLE d)
  string(APPEND failed "output differs from ${name}.expected:\n${d}\n")
endif()
if(failed)
  message(FATAL_ERROR "${PROG}: ${failed}")
endif()
