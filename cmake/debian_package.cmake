# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` (in the build folder): a Debian package of the install, installed under
# /usr, its dependencies computed by dpkg-shlibdeps, with the copyright file and the
# changelog Debian's policy asks for.
set(QUILLET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillet)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${QUILLET_DOC_DIR})

# The changelog's date as dpkg reads it (RFC 2822), from the release date.
execute_process(COMMAND date -u -R -d "${QUILLET_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QUILLET_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
    COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${QUILLET_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Quillet Team")
set(CPACK_PACKAGE_CONTACT "the Quillet Team <team@quillet.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for GNU Info documentation")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillet shows the GNU Info manuals a system installs one node at a time and\n"
    "follows their menus and cross-references, with Contents and Index pages, a\n"
    "search of a manual's words and a search of every installed manual at once.\n"
    "quillet-print, its command-line companion, prints nodes, links and search\n"
    "results.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillet.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
