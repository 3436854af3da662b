# The media generator's story films, made from a small recipe of the fixtures.
add_test(NAME tools.story_film
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/story_film_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/story-film-test)
