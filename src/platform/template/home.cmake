# The template home: every answer "none" (no drives, no mouse, no display),
# time virtual. A new home starts as a copy of this folder.
file(GLOB KIV_TEMPLATE_SOURCES CONFIGURE_DEPENDS src/platform/template/*.cpp)
add_library(${KIV_HOME_TARGET} STATIC ${KIV_PLATFORM_SHARED_SOURCES} ${KIV_TEMPLATE_SOURCES})
