# The built-in eyedropper picture: drawn by a generator at build time into a C++ table that is
# compiled into gavro_layers. Included from src/CMakeLists.txt so that the generating rule belongs to
# the same directory as the library that consumes it.
add_executable(gen_eyedropper_picture ${CMAKE_SOURCE_DIR}/scripts/generators/eyedropper_picture.cpp)
set(GAVRO_EYEDROPPER_PICTURE ${CMAKE_BINARY_DIR}/generated/eyedropper_picture.cpp)
add_custom_command(
  OUTPUT ${GAVRO_EYEDROPPER_PICTURE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gen_eyedropper_picture ${GAVRO_EYEDROPPER_PICTURE}
  DEPENDS gen_eyedropper_picture
  COMMENT "Drawing the built-in eyedropper")
target_sources(gavro_layers PRIVATE ${GAVRO_EYEDROPPER_PICTURE})
