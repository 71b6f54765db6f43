# Helpers that keep every subsystem's build alike: sources are found by globbing, so adding a file
# needs no edit here; layering is enforced by listing only the libraries beneath a subsystem.

# gavro_subsystem(name DEPS lower...): static library gavro_<name> from src/<name>/**/*.cpp.
function(gavro_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.c)
  if(NOT srcs)
    # An empty subsystem still gets a target so that callers can link it before it has code.
    add_library(gavro_${name} INTERFACE)
    target_include_directories(gavro_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    foreach(dep ${ARG_DEPS})
      target_link_libraries(gavro_${name} INTERFACE gavro_${dep})
    endforeach()
    target_link_libraries(gavro_${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(gavro_${name} STATIC ${srcs})
  target_include_directories(gavro_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(dep ${ARG_DEPS})
    target_link_libraries(gavro_${name} PUBLIC gavro_${dep})
  endforeach()
  target_link_libraries(gavro_${name} PUBLIC ${ARG_LIBS})
endfunction()

# gavro_tests(name LIBS ...): one test program per tests/<name>/*_test.cpp, each test case its own
# CTest entry (run in its own process, so global tables start fresh in every case).
function(gavro_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(target ${name}_${base})
    # test_environment.cpp is compiled into each program (not taken from a library) so that its
    # start-up object is always linked.
    add_executable(${target} ${src} ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
    target_compile_definitions(${target} PRIVATE
      GAVRO_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}" GAVRO_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE gavro_${name} gavro_testsupport ${ARG_LIBS}
                          GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${target}
      TEST_PREFIX "${name}."
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
