# Writes NOTICE.txt for the Windows zip: the project's own NOTICE, then the
# licence notices of the libraries linked statically into kiv.exe, as the
# Debian packages they were built from state them.
#   cmake -DSOURCE_NOTICE=... -DOUT=... -P windows_notice.cmake
set(KIV_STATIC_LIBRARIES
  "zlib (compression of the snapshot PNG)|libz-mingw-w64-dev"
  "the MinGW-w64 runtime and winpthreads|mingw-w64-x86-64-dev"
  "the GCC runtime: libstdc++ and libgcc (GCC Runtime Library Exception)|gcc-mingw-w64-base"
  "toml++ (machine profiles and input scripts)|libtomlplusplus-dev")
file(READ "${SOURCE_NOTICE}" text)
string(APPEND text "\nkiv.exe for Windows contains these libraries, linked statically.\n")
foreach(entry ${KIV_STATIC_LIBRARIES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 what)
  list(GET parts 1 package)
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${copyright} is missing: install ${package}")
  endif()
  file(READ "${copyright}" licence)
  string(APPEND text "\n==== ${what}, from the Debian package ${package} ====\n\n${licence}")
endforeach()
file(WRITE "${OUT}" "${text}")
