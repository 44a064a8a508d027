# The Debian package, built by scripts/package with CPack. Its library dependencies are
# computed by dpkg-shlibdeps from the program file and the window module; only what no
# library reveals is named here: the fonts that the default watermark font resolves to,
# and the desktop's document opener for the manual and the web links.

# The copyright and the Debian changelog belong to the package only.
option(TOLVANE_PACKAGE_DOCS "Install the Debian copyright and changelog files" OFF)
if(TOLVANE_PACKAGE_DOCS)
  set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/tolvane)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.Debian.gz
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.Debian.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog)
  add_custom_target(tolvane_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  install(FILES data/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${doc_folder})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvandel)
set(CPACK_PACKAGE_CONTACT "Orvandel <support@orvandel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter for Windows icon files")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrova reads Windows icon files, each of which may hold several images of\n\
different sizes and colour depths, and writes the chosen images in one of 23\n\
raster formats, among them PNG, JPEG, BMP, GIF, TIFF, WebP and DDS. On the way\n\
every image can be resized, rotated, flipped, colour-corrected, framed and\n\
stamped with a text or picture watermark.\n\
\n\
It has a window and a command line (tolvane -i icons/ -o out/ -c png) over\n\
the same conversion engine.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvandel.example/tolvane/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
