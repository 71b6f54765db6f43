# The tool panels' built-in pictures: drawn by a generator at build time into a C++ table that is
# compiled into gavro_panels. Included from src/CMakeLists.txt so that the generating rule belongs
# to the same directory as the library that consumes it.
add_executable(gen_panel_pictures ${CMAKE_SOURCE_DIR}/scripts/generators/panel_pictures.cpp)
set(GAVRO_PANEL_PICTURES ${CMAKE_BINARY_DIR}/generated/panel_pictures.cpp)
add_custom_command(
  OUTPUT ${GAVRO_PANEL_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gen_panel_pictures ${GAVRO_PANEL_PICTURES}
  DEPENDS gen_panel_pictures
  COMMENT "Drawing the tool panels' pictures")
target_sources(gavro_panels PRIVATE ${GAVRO_PANEL_PICTURES})
