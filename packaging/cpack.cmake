# The Debian package: `cpack --config BUILD/CPackConfig.cmake` (scripts/package.sh).
# Its dependencies are worked out from the binaries by dpkg-shlibdeps.
set(TANDREL_PACKAGE_MAINTAINER "Quenwick <tandrel@quenwick.example>" CACHE STRING
  "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VENDOR Quenwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The staged install sees DESTDIR, so it records no "AppPath" for the packager.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TANDREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TANDREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library: Qt finds the window's icon in the hicolor theme only through
# the theme's index file, which hicolor-icon-theme holds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS hicolor-icon-theme)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "compare the layers of two Photoshop documents side by side
Tandrel shows two layered Photoshop documents (PSD) side by side and marks
which layers, groups, masks and layer effects differ, with thumbnails,
previews and navigation between differences.
.
The package holds the comparison window (tandrel), the command-line tool
tandrel-diff (text or JSON, usable as a git textconv), tandrel-select and
the GNOME Files extension for the menu entries Select left file and
Select right file, and the same entries for Nemo, Caja and Dolphin.")
include(CPack)
