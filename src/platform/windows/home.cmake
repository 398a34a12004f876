# The Windows home: Windows as the machine (src/platform/windows), the
# present-day x86 answers (src/platform/x86), a GDI window, the snapshot
# written with zlib alone (windows/png.cpp in place of picture_file.cpp).
# Cross-built with Debian's MinGW-w64 (cmake/mingw-w64.cmake).

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# toml++ and nlohmann-json are header-only: only their own folders are
# given to the cross compiler, never /usr/include (it would bring glibc's).
set(KIV_HEADER_ONLY_DIR "${CMAKE_BINARY_DIR}/header_only")
file(MAKE_DIRECTORY "${KIV_HEADER_ONLY_DIR}")
foreach(library toml++ nlohmann)
  file(CREATE_LINK "/usr/include/${library}" "${KIV_HEADER_ONLY_DIR}/${library}" SYMBOLIC)
endforeach()
add_library(kiv_libraries INTERFACE)
target_include_directories(kiv_libraries SYSTEM INTERFACE ${KIV_HEADER_ONLY_DIR})
target_link_libraries(kiv_libraries INTERFACE ZLIB::ZLIB)

# Static, with the C++ and threads runtimes inside: kiv.exe needs only the
# system's own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

list(REMOVE_ITEM KIV_PLATFORM_SHARED_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/picture_file.cpp)
file(GLOB KIV_WINDOWS_SOURCES CONFIGURE_DEPENDS
  src/platform/windows/*.cpp src/platform/x86/*.cpp)
add_library(${KIV_HOME_TARGET} STATIC ${KIV_PLATFORM_SHARED_SOURCES} ${KIV_WINDOWS_SOURCES}
  src/platform/display/window_fit.cpp src/platform/display/shown_display.cpp
  src/platform/display/input_rules.cpp src/platform/display/frame_pacing.cpp
  src/platform/display/picture_rows.cpp)
target_compile_definitions(${KIV_HOME_TARGET} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(${KIV_HOME_TARGET} PUBLIC gdi32 user32 psapi)

# The manifest (kiv.rc) asks for UTF-8 as the code page: the arguments and
# paths arrive in UTF-8 as on Linux.
set(KIV_HOME_PROGRAM_SOURCES src/platform/windows/kiv.rc)
# The zip of kiv.exe and its files (cmake/windows.cmake).
set(KIV_HOME_PACKAGE cmake/windows.cmake)
