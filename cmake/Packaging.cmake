# The Debian package of the programs: `./package`, or `cpack -G DEB` in the build folder.
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps).

set(QUIRAL_PACKAGE_MAINTAINER "Equipe Quiral XML <quiralxml@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiralxml)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Conferência dos XMLs de NFC-e com o frente de caixa NIVO")
# The summary above is the first line of the package's description; this is the rest.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quiral XML NIVO NFC-e resume os XMLs de NFC-e de uma pasta, compara cada documento com as\n"
    "vendas de um terminal no banco Firebird do frente de caixa, marca as diferenças e exporta\n"
    "o resumo em CSV. Traz o programa de janela (quiralxml) e a ferramenta de linha de comando\n"
    "(quiralxml-cli).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUIRAL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the embedded Firebird engine opens
# databases named by a local path, and Qt's Portuguese texts label the standard buttons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)

include(CPack)
