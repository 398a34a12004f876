# kiv.exe for 64-bit Windows, cross-built from the same sources in a build of
# its own (build/win64, with cmake/mingw-w64.cmake) wherever Debian's
# MinGW-w64 compiler is installed. Built in every build, so that a change
# that breaks the Windows build fails here; the tests run it under Wine.
include(ExternalProject)
option(KIV_BUILD_WINDOWS "Cross-build kiv.exe for Windows where MinGW-w64 is installed" ON)
find_program(KIV_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT KIV_BUILD_WINDOWS OR NOT KIV_MINGW_CXX)
  if(KIV_BUILD_WINDOWS)
    message(STATUS "No MinGW-w64 compiler (g++-mingw-w64-x86-64-posix): kiv.exe is not built")
  endif()
  return()
endif()

set(KIV_WINDOWS_EXE "${CMAKE_BINARY_DIR}/win64/kiv.exe")
set(KIV_WINDOWS_ARGS
  -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
  -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND KIV_WINDOWS_ARGS -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(kiv_win64
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/win64"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS ${KIV_WINDOWS_ARGS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
  # The cross build has its own files to follow: always ask it.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${KIV_WINDOWS_EXE}"
  INSTALL_COMMAND "")
