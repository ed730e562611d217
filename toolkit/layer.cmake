# The settings of the toolkit's targets and the functions that make a layer
# and its unit tests, shared by the toolkit's build and the web page's.
# Settings every target of the toolkit shares.
function(portrait_toolkit_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${PORTRAIT_WARNINGS})
  if(PORTRAIT_TOOLKIT_LTO)
    set_target_properties(${target} PROPERTIES
      INTERPROCEDURAL_OPTIMIZATION ON
      INTERPROCEDURAL_OPTIMIZATION_DEBUG OFF)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
  endif()
  if(PORTRAIT_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for the fuzz targets, which link the layers.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# portrait_unit_tests(NAME LIBRARY files...): the unit tests NAME of
# LIBRARY from the test files, labelled unit, with the paths they read; a
# test program as portrait_test_objects builds one, part of unit_tests.
# None where the tests are not built (BUILD_TESTING off).
function(portrait_unit_tests name library)
  if(NOT BUILD_TESTING)
    return()
  endif()
  portrait_test_objects(${name} ${ARGN})
  target_link_libraries(${name}_objects PRIVATE ${library} GTest::gtest)
  target_link_libraries(${name} PRIVATE ${library} GTest::gtest_main)
  add_dependencies(unit_tests ${name})
  target_compile_options(${name}_objects PRIVATE ${PORTRAIT_WARNINGS})
  target_compile_definitions(${name}_objects PRIVATE
    PORTRAIT_SOURCE_FILE="${PORTRAIT_SOURCE}"
    PORTRAIT_TESTDATA="${PORTRAIT_TOOLKIT_DIR}/testdata"
    PORTRAIT_PICTURES="${PROJECT_SOURCE_DIR}/pictures"
    PORTRAIT_README="${PROJECT_SOURCE_DIR}/README.md"
    PORTRAIT_DOCS="${PROJECT_SOURCE_DIR}/docs"
    PORTRAIT_ROOT="${PROJECT_SOURCE_DIR}")
  # A test that cannot run here says SKIPPED, and CTest counts it so.
  gtest_discover_tests(${name} PROPERTIES LABELS unit
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# portrait_layer(NAME SOURCES files... [LINKS targets...] [TESTS files...]
#                [NATIVE_TESTS files...]):
# the library portrait_NAME from SOURCES, linking LINKS publicly, and its
# unit tests NAME_tests from TESTS and NATIVE_TESTS, labelled unit. Built by
# emscripten for the page, the tests are not made here: TESTS alone are
# left in the global property PORTRAIT_NAME_TESTS for web/CMakeLists.txt,
# which runs them under node; NATIVE_TESTS test what only the command does
# (writing files under signals, say).
function(portrait_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" ""
    "SOURCES;LINKS;TESTS;NATIVE_TESTS")
  add_library(portrait_${name} STATIC ${LAYER_SOURCES})
  target_include_directories(portrait_${name} PUBLIC ${PORTRAIT_TOOLKIT_DIR})
  target_link_libraries(portrait_${name} PUBLIC ${LAYER_LINKS})
  portrait_toolkit_target(portrait_${name})
  if(EMSCRIPTEN)
    list(TRANSFORM LAYER_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_property(GLOBAL PROPERTY PORTRAIT_${name}_TESTS ${LAYER_TESTS})
    return()
  endif()
  if(LAYER_TESTS OR LAYER_NATIVE_TESTS)
    portrait_unit_tests(${name}_tests portrait_${name} ${LAYER_TESTS}
      ${LAYER_NATIVE_TESTS})
  endif()
endfunction()
