# The unit tests that ask nothing of Linux, built into the cross build as
# kiv_unit_tests.exe and run under Wine by the main build's ctest
# (windows.units): the drawing library, the figures, the random numbers,
# the option reader, the rules every display keeps (the GDI window's too)
# and the DOS build's own arithmetic, as Windows' compiler and runtime build
# them. GoogleTest is built from Debian's sources for it.
set(KIV_GOOGLETEST_SOURCE /usr/src/googletest)
if(NOT EXISTS ${KIV_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources (googletest): kiv_unit_tests.exe is not built")
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KIV_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

set(KIV_UNIT_TEST_NAMES
  dos_runtime dos_soft_double drive_figures graphics_arith graphics_fill graphics_pie
  graphics_shapes graphics_text harness_options random display_rules)
list(TRANSFORM KIV_UNIT_TEST_NAMES PREPEND ${PROJECT_SOURCE_DIR}/tests/ OUTPUT_VARIABLE KIV_UNIT_TEST_SOURCES)
list(TRANSFORM KIV_UNIT_TEST_SOURCES APPEND _test.cpp)
add_executable(kiv_unit_tests ${KIV_UNIT_TEST_SOURCES}
  ${PROJECT_SOURCE_DIR}/src/platform/dos/wide_division.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/dos/soft_double.cpp)
target_compile_options(kiv_unit_tests PRIVATE ${KIV_WARNINGS})
target_link_libraries(kiv_unit_tests PRIVATE kiv_harness gtest gtest_main)
