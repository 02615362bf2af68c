# The Debian packages made from this build tree by CPack:
#   cpack --config BUILD/CPackConfig.cmake   (scripts/package.sh)
# Three packages, one per install component (data/CMakeLists.txt), as
# debian/control declares them for dpkg-buildpackage: tandrel-diff (no Qt),
# tandrel (the window), nautilus-extension-tandrel. Dependencies on libraries
# are worked out from the binaries by dpkg-shlibdeps.
set(TANDREL_PACKAGE_MAINTAINER "Quenwick <tandrel@quenwick.example>" CACHE STRING
  "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VENDOR Quenwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_COMPONENTS_ALL diff window)
if(TARGET tandrel-shell)
  list(APPEND CPACK_COMPONENTS_ALL nautilus)
endif()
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
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# File times in the packages come from SOURCE_DATE_EPOCH when it is set
# (scripts/package.sh sets it from debian/changelog), so that two builds of
# the same tree give the same bytes.

set(CPACK_DEBIAN_DIFF_PACKAGE_NAME tandrel-diff)
set(CPACK_DEBIAN_DIFF_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_DIFF_DESCRIPTION "compare the layers of two Photoshop documents as text
tandrel-diff compares two layered Photoshop documents (PSD) and prints,
row by row, which layers, groups, masks and layer effects differ: as
aligned text or as JSON, with PNG images or an HTML report on request. It
can serve git as a textconv driver to show the layers of a PSD file.
.
This package needs no window system; the comparison window is in the
package tandrel.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tandrel)
# hicolor-icon-theme: Qt finds the window's icon in the hicolor theme only
# through the theme's index file. tandrel-diff writes the window's reports.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "tandrel-diff (= ${PROJECT_VERSION}), hicolor-icon-theme")
# notify-send says on screen what the file managers' menus cannot.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS libnotify-bin)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "nautilus-extension-tandrel, nemo, caja-actions, dolphin")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "compare the layers of two Photoshop documents side by side
Tandrel shows two layered Photoshop documents (PSD) side by side and marks
which layers, groups, masks and layer effects differ, with thumbnails,
previews, pixel views and navigation between differences.
.
This package holds the comparison window (tandrel), its manual, and
tandrel-select with the menu entries that choose a left and a right file
in Nemo, Caja (caja-actions) and Dolphin.")

set(CPACK_DEBIAN_NAUTILUS_PACKAGE_NAME nautilus-extension-tandrel)
set(CPACK_DEBIAN_NAUTILUS_PACKAGE_DEPENDS "tandrel (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_NAUTILUS_PACKAGE_ENHANCES nautilus)
set(CPACK_COMPONENT_NAUTILUS_DESCRIPTION "Tandrel's menu entries for GNOME Files
The extension adds the entries Select left file and Select right file to
the menu of PSD files in GNOME Files (nautilus): the second entry compares
the two chosen files in the Tandrel window.")
include(CPack)
