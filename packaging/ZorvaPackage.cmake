# The Debian package: `cpack --config <build>/CPackConfig.cmake` in a build
# tree (scripts/package builds the release one). Its library dependencies are
# computed from the binaries by dpkg-shlibdeps; what the programs need
# without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZORVA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mesa de soporte: requerimientos de clientes y sus respuestas")
set(CPACK_PACKAGE_DESCRIPTION
    "El Sistema de Soporte registra los requerimientos de los clientes y sus\n"
    "contactos, los asigna a revisores, avisa por correo al contacto y anota las\n"
    "respuestas numeradas de cada requerimiento con su estado, sobre una base\n"
    "SQLite propia o un servidor PostgreSQL compartido.\n"
    "\n"
    "Incluye el programa de escritorio zorva, la administración de la base\n"
    "(zorva-admin) y las sesiones guionizadas sin pantalla (zorva-drive).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Equipo de ZORVA <zorva@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};zorva;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/${ZORVA_INSTALL_LIBDIR})
# Spanish buttons in Qt's own dialogs, the font the windows are drawn in,
# and the desktop's opener of attached documents.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql")

include(CPack)
