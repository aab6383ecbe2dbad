# The Debian package: the program on PATH, its book in the data folder, and what a desktop and
# the package tools expect beside them. Built by `make package` (tools/build-package).
install(TARGETS qel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS qel_printsetup LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qel)
install(FILES book/QEL.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/qel)
install(FILES dist/it.qel.qel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qel)

# Debian wants the man pages and the changelog compressed, without a time stamp in them; the
# English page in man1, the Italian one where man finds it for an Italian locale.
find_program(QEL_GZIP gzip REQUIRED)
set(QEL_PACKAGE_DOCS ${CMAKE_CURRENT_BINARY_DIR}/package-docs)
add_custom_command(OUTPUT ${QEL_PACKAGE_DOCS}/qel.1.gz ${QEL_PACKAGE_DOCS}/it/qel.1.gz ${QEL_PACKAGE_DOCS}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QEL_PACKAGE_DOCS}/it
  COMMAND ${QEL_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/dist/qel.1 > ${QEL_PACKAGE_DOCS}/qel.1.gz
  COMMAND ${QEL_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/dist/qel.it.1 > ${QEL_PACKAGE_DOCS}/it/qel.1.gz
  COMMAND ${QEL_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/dist/changelog > ${QEL_PACKAGE_DOCS}/changelog.gz
  DEPENDS dist/qel.1 dist/qel.it.1 dist/changelog
  COMMENT "Compressing the man pages and the changelog")
add_custom_target(qel_package_docs ALL
  DEPENDS ${QEL_PACKAGE_DOCS}/qel.1.gz ${QEL_PACKAGE_DOCS}/it/qel.1.gz ${QEL_PACKAGE_DOCS}/changelog.gz)
install(FILES ${QEL_PACKAGE_DOCS}/qel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QEL_PACKAGE_DOCS}/it/qel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1)
install(FILES ${QEL_PACKAGE_DOCS}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qel)

set(QEL_PACKAGE_MAINTAINER "Qel maintainers <qel@example.org>" CACHE STRING
    "The package's maintainer, as the changelog names them")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the program links, as dpkg-shlibdeps
# finds them, so that they follow the build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is loaded only when a job is printed, so dpkg-shlibdeps cannot see it; the fonts are
# files, which it does not see either.
string(REPLACE "," ", " QEL_FONT_DEPENDS "${QEL_FONT_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 2.2), ${QEL_FONT_DEPENDS}")
# Qt's own texts in its dialogs (the printer setup above all) are Italian only with Qt's
# catalogues; the program's own fill what they leave in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The synopsis on the first line, then the long description (English, then Italian).
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/dist/description.txt QEL_PACKAGE_DESCRIPTION)
string(STRIP "${QEL_PACKAGE_DESCRIPTION}" QEL_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${QEL_PACKAGE_DESCRIPTION}")
include(CPack)
