# The Linux home: this host's machine (src/platform/linux), the POSIX pieces
# (src/platform/posix) and the displays (src/platform/display): a window
# through SDL2, the terminal, no display.
file(GLOB KIV_LINUX_SOURCES CONFIGURE_DEPENDS
  src/platform/linux/*.cpp src/platform/posix/*.cpp)
# The displays of this home; png.cpp is shared by every home.
file(GLOB KIV_DISPLAY_SOURCES CONFIGURE_DEPENDS src/platform/display/*.cpp)
list(REMOVE_ITEM KIV_DISPLAY_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/display/png.cpp)

add_library(${KIV_HOME_TARGET} STATIC
  ${KIV_PLATFORM_SHARED_SOURCES} ${KIV_LINUX_SOURCES} ${KIV_DISPLAY_SOURCES})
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
