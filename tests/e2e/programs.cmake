# The programs the end-to-end tests run, for Linux (tests/e2e) and, cross-built, for Windows
# (tests/windows). Both embed a picture of the tests' own choosing, so that a build with another
# picture (-DVENDRASIL_PICTURE) runs the same tests.
# The program with the project's default picture, under the program's own name.
vendrasil_add_picture_pieces(vendrasil_default_picture_pieces ${PROJECT_SOURCE_DIR}/assets/picture.jpg)
vendrasil_add_program(vendrasil-default-picture vendrasil_default_picture_pieces)
set_target_properties(vendrasil-default-picture PROPERTIES
  OUTPUT_NAME vendrasil
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/default-picture)
# The real program with a "picture" that does not decode, made the way a user's own picture
# would be embedded.
vendrasil_add_picture_pieces(vendrasil_bad_picture_pieces ${CMAKE_CURRENT_LIST_DIR}/not_a_picture.jpg)
vendrasil_add_program(vendrasil-bad-picture vendrasil_bad_picture_pieces)
