# The collapsed note's icon: drawn by a generator at build time into a C++ table that is compiled
# into the image windows' overlays library. Included from src/CMakeLists.txt so that the generating
# rule belongs to the same directory as the library that consumes it.
add_executable(gen_note_icon ${CMAKE_SOURCE_DIR}/scripts/generators/note_icon.cpp)
set(GAVRO_NOTE_ICON ${CMAKE_BINARY_DIR}/generated/note_icon.cpp)
add_custom_command(
  OUTPUT ${GAVRO_NOTE_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gen_note_icon ${GAVRO_NOTE_ICON}
  DEPENDS gen_note_icon
  COMMENT "Drawing the collapsed note's icon")
target_sources(gavro_render_overlays PRIVATE ${GAVRO_NOTE_ICON})
