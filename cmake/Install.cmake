# What `cmake --install` puts in place, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# Install folders are made rwxr-xr-x whatever the umask of the machine that builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The man page in the source tree is the one installed, so its version line is written by hand:
# a configure step that stops on a mismatch keeps it true.
file(STRINGS ${PROJECT_SOURCE_DIR}/man/kaldra.1 KALDRA_MAN_TITLE REGEX "^\\.TH " LIMIT_COUNT 1)
if(NOT KALDRA_MAN_TITLE MATCHES "\"kaldra ${PROJECT_VERSION}\"")
  message(FATAL_ERROR "man/kaldra.1 must name \"kaldra ${PROJECT_VERSION}\" in its .TH line "
    "(the version of project()); it has: ${KALDRA_MAN_TITLE}")
endif()

# The man page and the changelog are installed compressed, as Debian's policy asks.
find_program(KALDRA_GZIP gzip REQUIRED)
set(KALDRA_COMPRESSED)
foreach(pair "man/kaldra.1;kaldra.1.gz" "packaging/changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${target}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${KALDRA_GZIP} -DINPUT=${PROJECT_SOURCE_DIR}/${source}
      -DOUTPUT=${PROJECT_BINARY_DIR}/${target} -P ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
    VERBATIM)
  list(APPEND KALDRA_COMPRESSED ${PROJECT_BINARY_DIR}/${target})
endforeach()
add_custom_target(kaldra_compressed_docs ALL DEPENDS ${KALDRA_COMPRESSED})

# The program itself is installed by src/ (bin/kaldra).
install(FILES ${PROJECT_BINARY_DIR}/kaldra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Every example set, including those added later as folders of examples/.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The systemd units of the README's recipe, to copy to /etc/systemd/system/ and adapt.
install(DIRECTORY packaging/systemd/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/systemd)

set(CPACK_PACKAGE_NAME kaldra)
set(CPACK_PACKAGE_VENDOR "Kaldra Developers")
set(CPACK_PACKAGE_CONTACT "Kaldra Developers <kaldra-dev@lists.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Maximus BBS message-area file from a Squish tosser configuration")
# The package's long description, one control-file line per line here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "kaldra is for the sysop of a FidoNet bulletin board that runs the Squish"
  "echomail tosser and the Maximus 3.x BBS. It reads the tosser's configuration"
  "(SQUISH.CFG) and writes the board's message-area file (MSGAREA.PRO): every"
  "echo area becomes a numbered MsgArea block with its access levels, path,"
  "style, origin and renumbering, grouped into the divisions of DIVISION.LST."
  "A second pass takes the area descriptions from an echolist such as"
  "BACKBONE.NA and can write a title list; a dry run (--check) reports how"
  "every line of the input files will be read, before anything is written.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
