# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are found by
# dpkg-shlibdeps from the libraries the program links, and libheif's raised to its fixed version;
# the frame's plugin is added by name.
set(CPACK_PACKAGE_NAME vendrasil)
set(CPACK_PACKAGE_VENDOR "Vendrasil developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture turned into particles that flee the mouse pointer")
# Lines of the long description stay under 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Vendrasil is a desktop graphics demo. It makes a half-size copy of a\n"
  "picture and turns every pixel of the copy into a particle: about 70,000\n"
  "for the picture it carries inside itself. The particles flee the mouse\n"
  "pointer, wobble with the clock and drift back home; holding the left\n"
  "mouse button weakens the push. It shows a JPEG photo of your own too.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VENDRASIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps asks only for the library's interface; libheif before Debian's security update
# crashes on a damaged HEIC file. libdecor loads the plugin that draws the window's frame where
# the compositor draws none (GNOME's) at run time, so nothing links it: without it such a window
# would have no title bar and no close button.
set(_vendrasil_package_depends "libheif1 (>= 1.15.1-1+deb12u1)")
if("wayland" IN_LIST VENDRASIL_PLATFORM_PARTS_${VENDRASIL_PLATFORM})
  string(APPEND _vendrasil_package_depends ", libdecor-0-plugin-1-cairo")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_vendrasil_package_depends}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Files 0644, folders and the program 0755, whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
