# Runs fontconv as regenerate.sh does and compares with the committed files.
execute_process(COMMAND ${FONTCONV} --default --descent 40.25 --name tools/fontconv/regenerate.sh
                        --source ${WORK}/defaultfont.cpp ${FACE} ${WORK}/default.mvec
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fontconv failed: ${rc}")
endif()
foreach(pair "defaultfont.cpp;qmlib/src/core/defaultfont.cpp" "default.mvec;assets/fonts/default.mvec")
  list(GET pair 0 made)
  list(GET pair 1 kept)
  file(SHA256 ${WORK}/${made} a)
  file(SHA256 ${SOURCE_DIR}/${kept} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${kept} differs from what fontconv makes now")
  endif()
endforeach()
