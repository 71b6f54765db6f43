# Built-in bitmaps drawn by a generator at build time into a C++ table that one library compiles in:
# gavro_generated_table(<generator source name> <library>) builds scripts/generators/<name>.cpp as
# gen_<name> and adds <build>/generated/<name>.cpp, its output, to the library. Included from
# src/CMakeLists.txt so that each generating rule belongs to the directory of the library that
# consumes it.
function(gavro_generated_table name library comment)
  add_executable(gen_${name} ${CMAKE_SOURCE_DIR}/scripts/generators/${name}.cpp)
  set(output ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND gen_${name} ${output}
    DEPENDS gen_${name}
    COMMENT "${comment}")
  target_sources(${library} PRIVATE ${output})
endfunction()
