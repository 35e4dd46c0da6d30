# The generated asset tree: every required name of the finished groups is present with its
# clips, anchors and sizes, the measured rules hold (sound levels, the music's form, rooms that
# differ, decor that grows richer, figures whose moods and colours read), and regenerating the
# tree gives the committed bytes.
find_program(QM_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(QM_SYSTEM_PYTHON)
  set(QM_ART_CHECK ${QM_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/check.py --tree ${CMAKE_SOURCE_DIR}/assets)
  add_test(NAME art_required_names COMMAND ${QM_ART_CHECK} --kind names)
  add_test(NAME art_sound_levels COMMAND ${QM_ART_CHECK} --groups sound_levels)
  add_test(NAME art_music_form COMMAND ${QM_ART_CHECK} --groups music_form)
  add_test(NAME art_rooms COMMAND ${QM_ART_CHECK} --groups rooms)
  add_test(NAME art_figures COMMAND ${QM_ART_CHECK} --groups figures)
  # the measured rules catch the faults they are for, on small fixture trees
  add_test(NAME art_checker_faults COMMAND ${QM_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_faults.py)
  add_test(NAME art_tree_current
           COMMAND ${QM_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/gen.py --compare ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(art_required_names art_sound_levels art_music_form art_rooms art_figures
                       art_checker_faults art_tree_current PROPERTIES TIMEOUT 120)
endif()

# The same tree through the engine's own XML and PNG readers, palettes applied as the game does.
add_executable(art_engine_read_check "${CMAKE_CURRENT_LIST_DIR}/engine_read_check.cpp")
target_link_libraries(art_engine_read_check PRIVATE qm_testsupport)
add_test(NAME art_engine_read COMMAND art_engine_read_check "${CMAKE_SOURCE_DIR}/assets")
