# How kiv.exe is packed: cpack -G ZIP in build/win64 makes a zip of kiv.exe,
# the machine profiles, the README and the licence notices, unpacked and run
# where they lie. The Windows home itself is src/platform/windows/home.cmake.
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
