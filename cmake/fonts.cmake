# The graphics library's fonts, generated at build time from Debian's font
# packages: the 8x8 VGA console font of console-setup-linux for the bitmap
# font and two Hershey fonts of hershey-fonts-data for the stroked ones.

set(KIV_CONSOLE_FONT "/usr/share/consolefonts/Uni2-VGA8.psf.gz" CACHE FILEPATH
    "8x8 PC Screen Font with a Unicode table (console-setup-linux)")
set(KIV_HERSHEY_DIR "/usr/share/hershey-fonts" CACHE PATH
    "Directory of the Hershey .jhf fonts (hershey-fonts-data)")

set(KIV_TRIPLEX_SOURCE "${KIV_HERSHEY_DIR}/rowmant.jhf")
set(KIV_SMALL_SOURCE "${KIV_HERSHEY_DIR}/rowmans.jhf")
foreach(input KIV_CONSOLE_FONT KIV_TRIPLEX_SOURCE KIV_SMALL_SOURCE)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "Font source ${${input}} is missing: install console-setup-linux "
                        "and hershey-fonts-data (scripts/setup)")
  endif()
endforeach()

set(KIV_FONT_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated/fonts")
set(KIV_FONT_SOURCES
  "${KIV_FONT_INCLUDE_DIR}/font_bitmap.cpp"
  "${KIV_FONT_INCLUDE_DIR}/font_triplex.cpp"
  "${KIV_FONT_INCLUDE_DIR}/font_small.cpp")
set(KIV_FONT_GENERATOR "${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_fonts.py")

add_custom_command(
  OUTPUT ${KIV_FONT_SOURCES}
  COMMAND "${Python3_EXECUTABLE}" "${KIV_FONT_GENERATOR}"
          --console-font "${KIV_CONSOLE_FONT}"
          --triplex "${KIV_TRIPLEX_SOURCE}"
          --small "${KIV_SMALL_SOURCE}"
          --out "${KIV_FONT_INCLUDE_DIR}"
  DEPENDS "${KIV_FONT_GENERATOR}" "${KIV_CONSOLE_FONT}" "${KIV_TRIPLEX_SOURCE}"
          "${KIV_SMALL_SOURCE}"
  COMMENT "Generating the graphics fonts"
  VERBATIM)
add_custom_target(kiv_fonts DEPENDS ${KIV_FONT_SOURCES})
set(KIV_FONT_TARGET kiv_fonts)
