# The game's tests know the build's version, the game program and the source tree's assets.
if(TARGET game_tests)
  target_compile_definitions(game_tests PRIVATE
    QM_APP_VERSION="${PROJECT_VERSION}"
    QM_GAME_PROGRAM="$<TARGET_FILE:fernhollow>"
    QM_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  add_dependencies(game_tests fernhollow)
endif()
