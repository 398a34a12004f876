# KIV.EXE: the program's core, the graphics library and the DOS platform
# layer (src/platform/dos) with its start (src/harness/dos) compiled for 16-bit real mode on a 386 and linked
# by GNU ld into a small-model DOS program: build/dos/KIV.EXE. Built in every
# build, so that a change that breaks the DOS build fails here. Every
# function's stack frame is noted (-fstack-usage) for tests/dos_stack.sh.
# Before the link, every service of the table must have its DOS answer
# (cmake/dos_services_check.sh).

option(KIV_BUILD_DOS "Build KIV.EXE for DOS where a 16-bit compiler is installed" ON)
if(NOT KIV_BUILD_DOS)
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-m16 -ffreestanding")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
check_cxx_source_compiles("#include <cstdint>\nint16_t kiv_check() { return INT16_MAX; }"
                          KIV_CAN_BUILD_DOS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
unset(CMAKE_REQUIRED_FLAGS)
find_program(KIV_GNU_LD NAMES ld.bfd ld)
find_program(KIV_OBJCOPY NAMES objcopy)
if(NOT KIV_CAN_BUILD_DOS OR NOT KIV_GNU_LD OR NOT KIV_OBJCOPY)
  message(WARNING "No 16-bit compiler (g++-multilib) or GNU ld and objcopy: KIV.EXE is not built")
  return()
endif()

file(GLOB KIV_DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/dos/*.cpp src/harness/dos/*.cpp)
add_library(kiv_dos_objects OBJECT
  ${KIV_CORE_SOURCES} ${KIV_DRAWING_SOURCES} ${KIV_FONT_SOURCES}
  src/platform/graph_errors.cpp src/platform/graphics_front.cpp ${KIV_DOS_PLATFORM_SOURCES})
target_include_directories(kiv_dos_objects PRIVATE src ${KIV_FONT_INCLUDE_DIR})
# Every surface on DOS is the planar screen, reached through its row writer.
target_compile_definitions(kiv_dos_objects PRIVATE
  $<TARGET_PROPERTY:kiv_core,INTERFACE_COMPILE_DEFINITIONS> KIV_WRITER_ONLY)
add_dependencies(kiv_dos_objects ${KIV_FONT_TARGET})
# Replaces the options every other target gets (the sanitizers and the
# hardening above all): none of them fit a 16-bit program.
set_target_properties(kiv_dos_objects PROPERTIES POSITION_INDEPENDENT_CODE OFF COMPILE_OPTIONS
  "-m16;-march=i386;-mregparm=3;-fomit-frame-pointer;-msoft-float;-Os;-ffreestanding;-fno-pic;-fno-exceptions;-fno-rtti;-fno-threadsafe-statics;-fno-asynchronous-unwind-tables;-fno-stack-protector;-ffunction-sections;-fdata-sections;-fstack-usage;-mpreferred-stack-boundary=2;${KIV_WARNINGS}")

# Two programs from the same objects, each leaving out the other's entry:
# KIV.EXE itself, and KIVCONF.EXE, the conformance run the DOSBox tests ask
# (it carries none of the program; KIV.EXE none of the run).
set(KIV_DOS_LINKER_SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/dos/kiv.ld")
function(kiv_link_dos_program name target left_out check_services)
  set(exe "${CMAKE_BINARY_DIR}/dos/${name}")
  set(objects "$<FILTER:$<TARGET_OBJECTS:kiv_dos_objects>,EXCLUDE,${left_out}>")
  set(check)
  if(check_services)
    set(check COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_services_check.sh"
              "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/pc_services.h" ${objects})
  endif()
  get_filename_component(stem ${name} NAME_WE)
  add_custom_command(
    OUTPUT "${exe}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dos"
    ${check}
    COMMAND "${KIV_GNU_LD}" -m elf_i386 --no-check-sections --gc-sections
            -T "${KIV_DOS_LINKER_SCRIPT}" -Map "${CMAKE_BINARY_DIR}/dos/${stem}.map"
            -o "${CMAKE_BINARY_DIR}/dos/${stem}.elf" ${objects}
    COMMAND "${KIV_OBJCOPY}" -O binary "${CMAKE_BINARY_DIR}/dos/${stem}.elf" "${exe}"
    DEPENDS kiv_dos_objects $<TARGET_OBJECTS:kiv_dos_objects> "${KIV_DOS_LINKER_SCRIPT}"
            "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/pc_services.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_services_check.sh"
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${exe}")
endfunction()

kiv_link_dos_program(KIV.EXE kiv_dos "/conformance_run\\.cpp\\.o$" ON)
kiv_link_dos_program(KIVCONF.EXE kiv_dos_conformance "/kiv_program\\.cpp\\.o$" OFF)
set(KIV_DOS_EXE "${CMAKE_BINARY_DIR}/dos/KIV.EXE")
