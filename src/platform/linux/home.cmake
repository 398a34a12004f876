# The Linux home: this host's machine (src/platform/linux), the POSIX pieces
# (src/platform/posix) and the displays (src/platform/display): a window
# through SDL2, the terminal, no display.
file(GLOB KIV_LINUX_SOURCES CONFIGURE_DEPENDS
  src/platform/linux/*.cpp src/platform/posix/*.cpp)
# The system's libraries, loaded or linked.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# toml++ is used from its headers alone (as the Windows home uses it): its
# shared library would bring the shared C++ library back with it.
find_path(TOMLPP_INCLUDE_DIR toml++/toml.h REQUIRED)
pkg_check_modules(CHAFA IMPORTED_TARGET chafa)
find_package(nlohmann_json 3 REQUIRED)
add_library(kiv_libraries INTERFACE)
target_include_directories(kiv_libraries SYSTEM INTERFACE ${TOMLPP_INCLUDE_DIR})
target_link_libraries(kiv_libraries INTERFACE PkgConfig::PNG nlohmann_json::nlohmann_json)
# The C++ library is linked into the program: binding its thousands of
# symbols at every start costs more than the program's own work in a
# drive list.
# (A sanitizer build keeps the shared one its runtime expects.)
if(NOT KIV_SANITIZE)
  set(KIV_HOME_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc)
endif()
set(KIV_HOME_PACKAGE cmake/install.cmake)

file(GLOB KIV_X86_SOURCES CONFIGURE_DEPENDS src/platform/x86/*.cpp)
# The displays of this home.
file(GLOB KIV_DISPLAY_SOURCES CONFIGURE_DEPENDS src/platform/display/*.cpp)

add_library(${KIV_HOME_TARGET} STATIC
  ${KIV_PLATFORM_SHARED_SOURCES} ${KIV_X86_SOURCES} ${KIV_LINUX_SOURCES} ${KIV_DISPLAY_SOURCES})
# SDL2 is loaded when a window opens (display/sdl_library.cpp): only its
# headers are needed here, so that other runs never map it.
target_include_directories(${KIV_HOME_TARGET} PUBLIC ${SDL2_INCLUDE_DIRS})
target_compile_options(${KIV_HOME_TARGET} PUBLIC ${SDL2_CFLAGS_OTHER})
target_link_libraries(${KIV_HOME_TARGET} PUBLIC ${CMAKE_DL_LIBS})
# libchafa likewise, when the terminal display first draws
# (display/chafa_library.cpp): a snapshot or window run never maps it nor glib.
if(CHAFA_FOUND)
  target_include_directories(${KIV_HOME_TARGET} PUBLIC ${CHAFA_INCLUDE_DIRS})
  target_compile_options(${KIV_HOME_TARGET} PUBLIC ${CHAFA_CFLAGS_OTHER})
  target_compile_definitions(${KIV_HOME_TARGET} PUBLIC KIV_HAVE_CHAFA=1)
endif()
