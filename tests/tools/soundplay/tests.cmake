# Plays a generated tone through the platform's sound manager and event pump.
add_executable(soundplay "${CMAKE_CURRENT_LIST_DIR}/soundplay.cpp")
target_link_libraries(soundplay PRIVATE qm_testsupport vorbisenc)
target_include_directories(soundplay PRIVATE "${CMAKE_SOURCE_DIR}/tests")
add_test(NAME sound_play_tone COMMAND soundplay)
set_tests_properties(sound_play_tone PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/soundplay-data" TIMEOUT 60)
