# The generated asset tree: every required name of the finished groups is present with its
# clips, anchors and sizes, and regenerating the tree gives the committed bytes.
find_program(QM_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(QM_SYSTEM_PYTHON)
  add_test(NAME art_required_names
           COMMAND ${QM_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/check.py --tree ${CMAKE_SOURCE_DIR}/assets)
  add_test(NAME art_tree_current
           COMMAND ${QM_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/gen.py --compare ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(art_required_names art_tree_current PROPERTIES TIMEOUT 120)
endif()

# The same tree through the engine's own XML and PNG readers, palettes applied as the game does.
add_executable(art_engine_read_check "${CMAKE_CURRENT_LIST_DIR}/engine_read_check.cpp")
target_link_libraries(art_engine_read_check PRIVATE qm_testsupport)
add_test(NAME art_engine_read COMMAND art_engine_read_check "${CMAKE_SOURCE_DIR}/assets")
