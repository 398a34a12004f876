# kiv.exe for 64-bit Windows: the same program, drawing library, simulated
# PCs and run harness as on Linux, with the Windows home
# (src/platform/windows, src/harness/windows: a file there replaces the
# harness file of the same name) in place of the Linux host and its displays. Configured with the toolchain file cmake/mingw-w64.cmake;
# scripts/setup builds it in build/win64.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
include(cmake/fonts.cmake)

# toml++ and nlohmann-json are header-only: only their own folders are
# given to the cross compiler, never /usr/include (it would bring glibc's).
set(KIV_HEADER_ONLY_DIR "${CMAKE_BINARY_DIR}/header_only")
foreach(library toml++ nlohmann)
  file(MAKE_DIRECTORY "${KIV_HEADER_ONLY_DIR}")
  file(CREATE_LINK "/usr/include/${library}" "${KIV_HEADER_ONLY_DIR}/${library}" SYMBOLIC)
endforeach()

# Static, with the C++ and threads runtimes inside: kiv.exe needs only the
# system's own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

file(GLOB_RECURSE KIV_DRAWING_SOURCES CONFIGURE_DEPENDS src/drawing/*.cpp)
add_library(kiv_drawing STATIC ${KIV_DRAWING_SOURCES} ${KIV_FONT_SOURCES})
target_include_directories(kiv_drawing PUBLIC src ${KIV_FONT_INCLUDE_DIR})
target_compile_options(kiv_drawing PRIVATE ${KIV_WARNINGS} ${KIV_FREESTANDING_FLAGS})
add_dependencies(kiv_drawing ${KIV_FONT_TARGET})

# The platform files shared by every home, the simulated PCs and the
# Windows home (its png.cpp writes the snapshot with zlib alone).
file(GLOB KIV_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/sim/*.cpp)
file(GLOB KIV_WINDOWS_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/windows/*.cpp)
add_library(kiv_platform STATIC ${KIV_PLATFORM_SOURCES} ${KIV_WINDOWS_PLATFORM_SOURCES}
  src/platform/display/window_fit.cpp
  # The processor's own steps and clock, the same on every x86 system.
  src/platform/linux/cpu_steps.cpp src/platform/linux/clock_chains.cpp
  src/platform/linux/timed_runs.cpp src/platform/linux/processor_brand.cpp
  src/platform/linux/plain_text.cpp)
target_include_directories(kiv_platform PUBLIC src)
target_include_directories(kiv_platform SYSTEM PUBLIC ${KIV_HEADER_ONLY_DIR})
target_compile_options(kiv_platform PRIVATE ${KIV_WARNINGS})
target_compile_definitions(kiv_platform PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(kiv_platform PUBLIC kiv_drawing ZLIB::ZLIB gdi32 user32 psapi)

file(GLOB_RECURSE KIV_CORE_SOURCES CONFIGURE_DEPENDS
  src/common/*.cpp src/control/*.cpp src/drive/*.cpp src/probe/*.cpp src/screen/*.cpp
  src/saver/*.cpp)
add_library(kiv_core STATIC ${KIV_CORE_SOURCES})
target_include_directories(kiv_core PUBLIC src)
target_compile_options(kiv_core PRIVATE ${KIV_WARNINGS} ${KIV_FREESTANDING_FLAGS})
target_link_libraries(kiv_core PUBLIC kiv_platform)
target_compile_definitions(kiv_core PUBLIC
  KIV_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")

file(GLOB KIV_HARNESS_SOURCES CONFIGURE_DEPENDS src/harness/*.cpp)
file(GLOB KIV_WINDOWS_HARNESS_SOURCES CONFIGURE_DEPENDS src/harness/windows/*.cpp)
list(FILTER KIV_HARNESS_SOURCES EXCLUDE REGEX "/main\\.cpp$")
foreach(source ${KIV_WINDOWS_HARNESS_SOURCES})
  get_filename_component(name ${source} NAME)
  list(FILTER KIV_HARNESS_SOURCES EXCLUDE REGEX "/src/harness/${name}$")
endforeach()
add_library(kiv_harness STATIC ${KIV_HARNESS_SOURCES} ${KIV_WINDOWS_HARNESS_SOURCES})
target_compile_options(kiv_harness PRIVATE ${KIV_WARNINGS})
target_link_libraries(kiv_harness PUBLIC kiv_core)

# The manifest (kiv.rc) asks for UTF-8 as the code page: the arguments and
# paths arrive in UTF-8 as on Linux.
add_executable(kiv src/harness/main.cpp src/platform/windows/kiv.rc)
target_compile_options(kiv PRIVATE ${KIV_WARNINGS})
target_link_libraries(kiv PRIVATE kiv_harness)

# The zip (cpack -G ZIP in build/win64): kiv.exe, the machine profiles, the
# README and the licence notices, unpacked and run where they lie.
add_custom_command(OUTPUT NOTICE.txt
  COMMAND ${CMAKE_COMMAND} -DSOURCE_NOTICE=${PROJECT_SOURCE_DIR}/NOTICE
          -DOUT=${CMAKE_BINARY_DIR}/NOTICE.txt -P ${PROJECT_SOURCE_DIR}/cmake/windows_notice.cmake
  DEPENDS NOTICE cmake/windows_notice.cmake VERBATIM)
add_custom_target(kiv_notice ALL DEPENDS NOTICE.txt)
install(TARGETS kiv RUNTIME DESTINATION .)
install(DIRECTORY machines/ DESTINATION machines FILES_MATCHING PATTERN "*.toml")
install(FILES README.md ${CMAKE_BINARY_DIR}/NOTICE.txt DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES LICENSE DESTINATION .)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kiv-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
