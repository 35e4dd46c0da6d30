add_test(NAME platform_headers_only_in_platform
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/platform_headers_check.cmake)
