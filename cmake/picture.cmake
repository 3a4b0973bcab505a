# The embedded picture: a JPEG file spelled as upper-case hexadecimal text, generated at build
# time as a C++ source of constant pieces.
#
# Included from the top-level CMakeLists.txt it defines vendrasil_add_picture_pieces() (the
# program's picture is the VENDRASIL_PICTURE option of cmake/options.cmake); run with
# `cmake -DJPEG=file -DOUTPUT=file.cpp -P` it writes the source for one picture file.

# Each piece holds this many bytes of the file, two digits per byte: 1000 characters.
set(_vendrasil_piece_bytes 500)

function(_vendrasil_write_picture_pieces jpeg output)
  if(NOT EXISTS "${jpeg}")
    message(FATAL_ERROR "picture file not found: ${jpeg}")
  endif()
  get_filename_component(name "${jpeg}" NAME)
  file(SIZE "${jpeg}" size)
  set(partial "${output}.partial")
  file(WRITE "${partial}"
    "// Generated at build time from ${name} (${size} bytes); do not edit.\n"
    "#include \"picture/picture_text.h\"\n"
    "\n"
    "const char* const PicturePieces[] = {\n")
  if(size EQUAL 0)
    file(APPEND "${partial}" "    \"\",\n")
  endif()
  # Read piece by piece and appended to the file, so that a large picture costs time in
  # proportion to its size.
  set(offset 0)
  while(offset LESS size)
    file(READ "${jpeg}" digits OFFSET ${offset} LIMIT ${_vendrasil_piece_bytes} HEX)
    string(TOUPPER "${digits}" digits)
    file(APPEND "${partial}" "    \"${digits}\",\n")
    math(EXPR offset "${offset} + ${_vendrasil_piece_bytes}")
  endwhile()
  file(APPEND "${partial}"
    "};\n"
    "const size_t PicturePieceCount = sizeof(PicturePieces) / sizeof(PicturePieces[0]);\n")
  file(RENAME "${partial}" "${output}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED JPEG OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "usage: cmake -DJPEG=picture.jpg -DOUTPUT=pieces.cpp -P picture.cmake")
  endif()
  _vendrasil_write_picture_pieces("${JPEG}" "${OUTPUT}")
  return()
endif()

set(_vendrasil_picture_script "${CMAKE_CURRENT_LIST_FILE}")

# vendrasil_add_picture_pieces(TARGET JPEG): an object library TARGET that defines
# PicturePieces and PicturePieceCount for the picture file JPEG, regenerated whenever that
# file, or the choice of file, changes. Its object goes into each program that links it
# whole, wherever it stands on the link line.
function(vendrasil_add_picture_pieces target jpeg)
  get_filename_component(jpeg "${jpeg}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  # A picture made at build time (the output of a custom command) exists only later.
  get_source_file_property(generated "${jpeg}" GENERATED)
  if(NOT generated AND (NOT EXISTS "${jpeg}" OR IS_DIRECTORY "${jpeg}"))
    message(FATAL_ERROR "vendrasil_add_picture_pieces(${target}): picture file not found: ${jpeg}")
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(source "${dir}/picture_pieces.cpp")
  # Rewritten only when the choice of file changes, so that choosing an older file rebuilds too.
  set(choice "${dir}/picture_choice.txt")
  file(CONFIGURE OUTPUT "${choice}" CONTENT "${jpeg}\n")
  get_filename_component(name "${jpeg}" NAME)
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${CMAKE_COMMAND}" "-DJPEG=${jpeg}" "-DOUTPUT=${source}"
            -P "${_vendrasil_picture_script}"
    DEPENDS "${jpeg}" "${choice}" "${_vendrasil_picture_script}"
    COMMENT "Spelling ${name} as picture text for ${target}"
    VERBATIM)
  add_library(${target} OBJECT "${source}")
  target_link_libraries(${target} PRIVATE vendrasil_interfaces)
endfunction()
