# Helpers that keep every layer's build alike: sources are found by globbing, so adding a file needs
# no edit here; each layer sees only the headers and links only the libraries of the layers below.

# The layers, lowest first, as scripts/check_layers.sh lists them (its list is the only one).
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_layers.sh --list
                OUTPUT_VARIABLE GAVRO_LAYERS OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" GAVRO_LAYERS "${GAVRO_LAYERS}")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/scripts/check_layers.sh)

# gavro_unity_exclusions(files...): keeps out of the unity batches the files that switch the
# instruction set (#pragma GCC target): in a batch, a template or inline function first met inside
# the switched region would be compiled for AVX2 and shared with the plain code of the other files.
function(gavro_unity_exclusions)
  foreach(src ${ARGN})
    file(STRINGS ${src} switches REGEX "^[ \t]*#[ \t]*pragma[ \t]+GCC[ \t]+target")
    if(switches)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# gavro_layers(): one static library per existing layer folder, gavro_<layer with "_" for "/">
# (gavro_os, gavro_gui_surface ...), from src/<layer>/*.cpp, each linking the layer before it.
# A layer compiles against an include root of its own (<build>/layers/<name>) that holds links to
# its folder and the folders of the layers below, and nothing above. A folder split into layers
# also gets gavro_<folder>, standing for all of its layers. GAVRO_LIBS_<name> adds outside
# libraries to a layer.
function(gavro_layers)
  set(below "")
  set(previous "")
  foreach(layer ${GAVRO_LAYERS})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${layer})
      continue()
    endif()
    string(REPLACE "/" "_" name ${layer})
    list(APPEND below ${layer})
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    foreach(visible ${below})
      get_filename_component(parent ${root}/${visible} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      if(NOT EXISTS ${root}/${visible})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
      endif()
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp
         ${CMAKE_SOURCE_DIR}/src/${layer}/*.c)
    gavro_unity_exclusions(${srcs})
    if(srcs)
      add_library(gavro_${name} STATIC ${srcs})
      set(scope PUBLIC)
    else()
      # A layer of headers only still gets a target, so that the layers above can link it.
      add_library(gavro_${name} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(gavro_${name} ${scope} ${root})
    if(previous)
      target_link_libraries(gavro_${name} ${scope} gavro_${previous})
    endif()
    target_link_libraries(gavro_${name} ${scope} ${GAVRO_LIBS_${name}})
    string(FIND ${layer} "/" slash)
    if(slash GREATER 0)
      string(SUBSTRING ${layer} 0 ${slash} folder)
      if(NOT TARGET gavro_${folder})
        add_library(gavro_${folder} INTERFACE)
      endif()
      # The folder's target stands for its highest layer, which links all the others.
      set_property(TARGET gavro_${folder} PROPERTY INTERFACE_LINK_LIBRARIES gavro_${name})
    endif()
    set(previous ${name})
  endforeach()
  set(GAVRO_TOP_LAYER gavro_${previous} PARENT_SCOPE)
endfunction()

# gavro_generated_source(name library comment): a built-in bitmap drawn at build time by
# scripts/generators/<name>.cpp into <build>/generated/<name>.cpp, a C++ table compiled into the
# library. Called from src/CMakeLists.txt so that the rule belongs to the same directory as the
# library that consumes it.
function(gavro_generated_source name library comment)
  set(generator gen_${name})
  set(output ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  add_executable(${generator} ${CMAKE_SOURCE_DIR}/scripts/generators/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${generator} ${output}
    DEPENDS ${generator}
    COMMENT "${comment}")
  target_sources(${library} PRIVATE ${output})
endfunction()

# gavro_tests(name LIBS ...): one test program per folder of tests/<name>/ that holds *_test.cpp
# files (tests/gui/surface/ gives gui_surface_tests, tests/os/ gives os_tests), so that the layer
# libraries are linked once per folder rather than once per file; a new test file needs no edit
# here. The files of a folder whose name holds "e2e" run the real program on the test display: they
# form a program of their own (gui_dialogs_e2e_tests), which waits for the program and whose tests
# take a slot of the CTest resource "display" (scripts/test.sh sizes it to the machine) and carry the
# label "e2e", so that `scripts/test.sh -L e2e` runs them alone. Every test
# case stays its own CTest entry, <name>.<suite>.<case>, run in its own process, so global tables
# start fresh in every case.
function(gavro_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*_test.cpp)
  set(programs "")
  foreach(src ${tests})
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${folder})
    string(REPLACE "/" "_" program ${folder})
    get_filename_component(base ${src} NAME_WE)
    if(base MATCHES "e2e")
      set(program ${program}_e2e_tests)
    else()
      set(program ${program}_tests)
    endif()
    list(APPEND programs ${program})
    list(APPEND ${program}_srcs ${src})
  endforeach()
  list(REMOVE_DUPLICATES programs)
  foreach(target ${programs})
    add_executable(${target} ${${target}_srcs})
    target_compile_definitions(${target} PRIVATE
      GAVRO_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}" GAVRO_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # The headers every test reads (GoogleTest, SDL, the standard library) are parsed once for all.
    target_precompile_headers(${target} REUSE_FROM gavro_test_environment)
    target_compile_options(${target} PRIVATE ${GAVRO_TEST_COMPILE_OPTIONS})
    # The replays of the fuzz corpora share the harnesses' checks.
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    # Tests on the test display look at windows through Xlib and type through XTest.
    target_link_libraries(${target} PRIVATE gavro_test_environment gavro_${name} gavro_testsupport
                          ${ARG_LIBS} ${X11_LIBRARIES} ${X11_XTest_LIB} GTest::gtest_main GTest::gmock)
    # Tests draw with the interface font and read the skins, units and libraries the build makes.
    add_dependencies(${target} program_data)
    set(properties "")
    if(target MATCHES "_e2e_tests$")
      add_dependencies(${target} gavro)
      set(properties PROPERTIES RESOURCE_GROUPS display:1 LABELS e2e)
    endif()
    gtest_discover_tests(${target}
      TEST_PREFIX "${name}."
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      ${properties})
  endforeach()
endfunction()
