# Runs of the revista program itself.
set(EXPECT ${CMAKE_CURRENT_SOURCE_DIR}/app/expect.sh)
set(DATA ${CMAKE_BINARY_DIR}/app-test-data)
add_test(NAME app.check_content.product
  COMMAND ${EXPECT} 0 "no problems" $<TARGET_FILE:revista> --check-content --data-dir ${DATA})
add_test(NAME app.check_content.unknown_type
  COMMAND ${EXPECT} 1 "scenes/Broken.json: object \"Widget\", component Holder: unknown component type \"Holder\""
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/bad_field --data-dir ${DATA})
add_test(NAME app.check_content.unknown_field
  COMMAND ${EXPECT} 1 "scenes/Broken.json: object \"Main Camera\", component Camera, field \"halfHight\": unknown field"
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_field --data-dir ${DATA})
add_test(NAME app.check_content.broken_reference
  COMMAND ${EXPECT} 1 "field \"bg\": broken reference \"@Nowhere#SpriteRenderer\""
          $<TARGET_FILE:revista> --check-content --content ${CMAKE_SOURCE_DIR}/tests/fixtures/app_bad_ref --data-dir ${DATA})
add_test(NAME app.headless_frames
  COMMAND ${EXPECT} 0 "" $<TARGET_FILE:revista> --headless --frames 5 --data-dir ${DATA})
set_tests_properties(app.check_content.product app.check_content.unknown_type app.check_content.unknown_field
  app.check_content.broken_reference app.headless_frames
  PROPERTIES ENVIRONMENT "${REVISTA_TEST_ENV}")
