# What `cmake --install` puts where, and the Debian package made by
# `cpack -G DEB` from the same rules.
include(GNUInstallDirs)
# The Debian revision of the package, in its file name and change log.
set(KIV_PACKAGE_RELEASE 1)

# The installed program carries no debug information (the build tree's keeps
# it): stripped unless the install was asked for otherwise.
install(CODE [[
  if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)
    set(CMAKE_INSTALL_DO_STRIP 1)
  endif()
]])
install(TARGETS kiv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man page is installed compressed, as Debian's policy asks.
add_custom_command(OUTPUT kiv.1.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/dist/kiv.1 > kiv.1.gz
  DEPENDS dist/kiv.1 VERBATIM)
add_custom_target(kiv_man_page ALL DEPENDS kiv.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/kiv.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion finds it under any prefix in $XDG_DATA_DIRS.
install(FILES dist/kiv.bash RENAME kiv DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# zsh looks in vendor-completions for the system's packages and in
# site-functions for everything installed locally; the prefix is only known
# when the install runs.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(KIV_ZSH_DIR "share/zsh/vendor-completions")
  else()
    set(KIV_ZSH_DIR "share/zsh/site-functions")
  endif()
]])
install(FILES dist/_kiv DESTINATION "\${KIV_ZSH_DIR}")
# The shipped machine profiles, found by name: kiv --machine 486dx. The
# program in the build tree finds them in <build>/machines.
file(GLOB KIV_MACHINE_PROFILES CONFIGURE_DEPENDS machines/*.toml)
foreach(profile ${KIV_MACHINE_PROFILES})
  get_filename_component(profile_name ${profile} NAME)
  configure_file(${profile} ${PROJECT_BINARY_DIR}/machines/${profile_name} COPYONLY)
endforeach()
install(DIRECTORY machines/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kiv/machines
        FILES_MATCHING PATTERN "*.toml")

# The licence of the program (LICENSE), the credit of the fonts built into it
# (NOTICE), both again in Debian's machine-readable form (copyright), and
# the package's change log, compressed as Debian's policy asks.
configure_file(dist/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/debian/changelog > changelog.Debian.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(kiv_changelog ALL DEPENDS changelog.Debian.gz)
install(FILES LICENSE NOTICE dist/debian/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian need not say of a package that Debian never receives.
install(FILES dist/debian/lintian-overrides RENAME kiv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VENDOR "KIV")
set(CPACK_PACKAGE_CONTACT "KIV developers <kiv@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "full-screen picture of a drive's space and the machine's facts
Shows one drive as a pie, bars and figures beside the machine's memory,
processor, clock rate and a running clock, with screen savers. It also
simulates vintage PCs from machine profiles.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's own revision: its change log is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KIV_PACKAGE_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are those of the libraries the program links, as
# dpkg-shlibdeps finds them. SDL2, which the program loads itself when a
# window opens, and libchafa, loaded when the terminal display draws, are
# only recommended: a snapshot, a drive list or a plain terminal runs
# without them (and dpkg-shlibdeps cannot see either).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, libchafa0")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
