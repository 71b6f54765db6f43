# The built-in cursor bitmaps: drawn by a generator at build time into a C++ table that is compiled
# into gavro_os. Included from src/CMakeLists.txt so that the generating rule belongs to the same
# directory as the library that consumes it.
add_executable(gen_cursor_shapes ${CMAKE_SOURCE_DIR}/scripts/generators/cursor_shapes.cpp)
set(GAVRO_CURSOR_SHAPES ${CMAKE_BINARY_DIR}/generated/cursor_shapes.cpp)
add_custom_command(
  OUTPUT ${GAVRO_CURSOR_SHAPES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gen_cursor_shapes ${GAVRO_CURSOR_SHAPES}
  DEPENDS gen_cursor_shapes
  COMMENT "Drawing the built-in cursors")
target_sources(gavro_os PRIVATE ${GAVRO_CURSOR_SHAPES})
