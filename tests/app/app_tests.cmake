# Runs of the revista program itself.
set(EXPECT ${CMAKE_CURRENT_SOURCE_DIR}/app/expect.sh)
# A data folder per test: one run at a time may use a data folder.
set(DATA ${CMAKE_BINARY_DIR}/app-test-data)
add_test(NAME app.check_content.product
  COMMAND ${EXPECT} 0 "no problems" $<TARGET_FILE:revista> --check-content --data-dir ${DATA}/check_content.product)
add_test(NAME app.check_content.unknown_type
  COMMAND ${EXPECT} 1 "scenes/Broken.json: object \"Widget\", component Holder: unknown component type \"Holder\""
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/bad_field --data-dir ${DATA}/check_content.unknown_type)
add_test(NAME app.check_content.unknown_field
  COMMAND ${EXPECT} 1 "scenes/Broken.json: object \"Main Camera\", component Camera, field \"halfHight\": unknown field"
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_field --data-dir ${DATA}/check_content.unknown_field)
add_test(NAME app.check_content.broken_reference
  COMMAND ${EXPECT} 1 "field \"bg\": broken reference \"@Nowhere#SpriteRenderer\""
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_ref --data-dir ${DATA}/check_content.broken_reference)
# Targets a child's finger would miss are listed with scene and object; a screen for grown-ups is not held
# to that (and says so), and the pass runs the scenes without touching the user's data folder.
add_test(NAME app.check_content.small_targets
  COMMAND sh -c "out=$(\"$0\" --check-content --content \"$1\" 2>&1); rc=$?; printf '%s\\n' \"$out\"; [ $rc -eq 1 ] && printf '%s\\n' \"$out\" | grep -qx 'scene Board: Small (collider): 7.9 mm across, at least 15.0 mm' && printf '%s\\n' \"$out\" | grep -qx 'scene Board: Left and Right: 1.6 mm apart, at least 3.0 mm' && printf '%s\\n' \"$out\" | grep -q 'screens for grown-ups): Parents$' && ! printf '%s\\n' \"$out\" | grep -q 'Big\\|Scenery\\|Tiny'"
          $<TARGET_FILE:revista> ${CMAKE_SOURCE_DIR}/tests/fixtures/app_small_targets)
add_test(NAME app.headless_frames
  COMMAND ${EXPECT} 0 "" $<TARGET_FILE:revista> --headless --frames 5 --data-dir ${DATA}/headless_frames)
set_tests_properties(app.check_content.product app.check_content.unknown_type app.check_content.unknown_field
  app.check_content.broken_reference app.check_content.small_targets app.headless_frames
  PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# The command line as a user meets it: unknown options, help, scenes, broken content, screenshots, sound.
set(REVISTA $<TARGET_FILE:revista>)
add_test(NAME app.cli.unknown_option
  COMMAND ${EXPECT} 2 "^revista: unknown option --bogus$" ${REVISTA} --bogus --data-dir ${DATA}/cli.unknown_option)
add_test(NAME app.cli.help_on_stdout
  COMMAND ${EXPECT} 0 "^  --overlay DIR +a folder laid over the content"
          sh -c "\"$0\" --help 2>/dev/null" ${REVISTA})
add_test(NAME app.cli.help_lists_product_arguments
  COMMAND ${EXPECT} 0 "^  disable_connectivity +the connectivity check" ${REVISTA} --help)
add_test(NAME app.cli.product_arguments_and_rest_pass
  COMMAND ${EXPECT} 0 "" ${REVISTA} --headless --frames 2 --data-dir ${DATA}/cli.product_arguments_and_rest_pass disable_connectivity -- --not-an-option)
add_test(NAME app.cli.unknown_scene
  COMMAND ${EXPECT} 2 "no scene named \"Nowhere\"; the scenes are:.* Start( |$)"
          ${REVISTA} --headless --frames 2 --scene Nowhere --data-dir ${DATA}/cli.unknown_scene)
add_test(NAME app.cli.broken_first_scene
  COMMAND ${EXPECT} 1 "scenes/Start.json: invalid JSON at line 3, column 48"
          ${REVISTA} --headless --frames 5 --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_json --data-dir ${DATA}/cli.broken_first_scene)
add_test(NAME app.cli.broken_project_file
  COMMAND ${EXPECT} 1 "project.json: invalid JSON at line 3, column 17"
          ${REVISTA} --headless --frames 5 --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_project --data-dir ${DATA}/cli.broken_project_file)
add_test(NAME app.cli.unwritable_screenshot
  COMMAND ${EXPECT} 1 "^revista: cannot write the screenshot to /nonexistent-folder/x.png$"
          ${REVISTA} --headless --frames 2 --screenshot /nonexistent-folder/x.png --data-dir ${DATA}/cli.unwritable_screenshot)
# A real sound back-end without a card: its own noise stays off the console.
add_test(NAME app.cli.no_sound_card_is_quiet
  COMMAND sh -c "out=$(SDL_AUDIODRIVER=alsa \"$0\" --headless --frames 2 --data-dir \"$1\" 2>&1); printf '%s\\n' \"$out\"; ! printf '%s\\n' \"$out\" | grep -q 'ALSA lib'"
          ${REVISTA} ${DATA}/cli.no_sound_card_is_quiet)
# The auto-player's options (its plays are in the game tests, which draw a smaller frame).
add_test(NAME app.cli.autoplay_unknown_game
  COMMAND ${EXPECT} 2 "^revista: no game scene named \"cap9game9\"$"
          ${REVISTA} --headless --autoplay cap9game9 --data-dir ${DATA}/cli.autoplay_unknown_game)
add_test(NAME app.cli.autoplay_wrong_alone
  COMMAND ${EXPECT} 2 "^revista: --autoplay-wrong needs --autoplay GAME$"
          ${REVISTA} --headless --autoplay-wrong --data-dir ${DATA}/cli.autoplay_wrong_alone)
set_tests_properties(app.cli.unknown_option app.cli.help_on_stdout app.cli.help_lists_product_arguments
  app.cli.autoplay_unknown_game app.cli.autoplay_wrong_alone
  app.cli.product_arguments_and_rest_pass app.cli.unknown_scene app.cli.broken_first_scene
  app.cli.broken_project_file app.cli.unwritable_screenshot app.cli.no_sound_card_is_quiet
  PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# A data folder given relative to where the run starts works as an absolute one: the logo film, which is
# copied into it and opened from there, plays.
add_test(NAME app.cli.relative_data_folder
  COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cd \"$1\" && out=$(\"$0\" --headless --frames 240 --data-dir rel 2>&1); rc=$?; printf '%s\\n' \"$out\"; [ $rc -eq 0 ] && [ -d rel ] && ! printf '%s\\n' \"$out\" | grep -q 'Cannot open the film'"
          ${REVISTA} ${DATA}/cli.relative_data_folder)
set_tests_properties(app.cli.relative_data_folder PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# A second run on a data folder in use (held here by flock for the run) says so and exits non-zero; once
# the holder is gone, the next run starts.
add_test(NAME app.cli.data_folder_in_use
  COMMAND sh -c "mkdir -p \"$1\" && flock \"$1/.revista.lock\" \"$2\" 3 'data folder .* is in use by another run' \"$0\" --headless --frames 2 --data-dir \"$1\" && \"$2\" 0 '' \"$0\" --headless --frames 2 --data-dir \"$1\""
          ${REVISTA} ${DATA}/data_folder_in_use ${EXPECT})
set_tests_properties(app.cli.data_folder_in_use PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# The content check opens what the magazine reaches by naming rule and by its page-area metadata: a
# deleted spread picture and a deleted area picture are both listed.
add_test(NAME app.check_content.magazine_pictures
  COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp -r \"$2\" \"$1/content\" && rm \"$1/content/resources/Revista/cap1/spreads/2-3.svg\" \"$1/content/resources/cap1revista/2_1.svg\" && out=$(\"$0\" --check-content --content \"$1/content\" --overlay \"$3\" --data-dir \"$1/data\" 2>&1); rc=$?; printf '%s\\n' \"$out\"; [ $rc -eq 1 ] && printf '%s\\n' \"$out\" | grep -q 'Cap1Revista.json: object \"Magazine\", component VirtualRevista: missing spread picture \"Revista/cap1/spreads/2-3\"' && printf '%s\\n' \"$out\" | grep -q 'missing area picture \"cap1revista/2_1\"'"
          ${REVISTA} ${DATA}/check_content.magazine_pictures ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/content)
set_tests_properties(app.check_content.magazine_pictures PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# A placeholder picture on a scene the menu reaches (the first scene, one it names, a template that one
# uses) is listed, one on a scene nothing reaches is not; so is each clip a game's name or a film recipe
# needs that is not there.
add_test(NAME app.check_content.placeholders_and_clips
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_lines.sh 1 ${CMAKE_SOURCE_DIR}/tests/fixtures/app_reach/expected.txt
          ${REVISTA} --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_reach --data-dir ${DATA}/check_content.placeholders_and_clips)
set_tests_properties(app.check_content.placeholders_and_clips PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")

# Content with media recipes run without its generated media says so once, and where they are looked for.
add_test(NAME app.cli.content_without_its_media
  COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp -r \"$2\" \"$1/content\" && \"$3\" 0 'generated media and none were given; they are looked for in its own folders and in' \"$0\" --headless --frames 2 --content \"$1/content\" --data-dir \"$1/data\""
          ${REVISTA} ${DATA}/cli.content_without_its_media ${CMAKE_SOURCE_DIR}/content ${EXPECT})
set_tests_properties(app.cli.content_without_its_media PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")
