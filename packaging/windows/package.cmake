# The Windows download, `cpack` in the build folder (scripts/build-windows.sh runs it): a
# portable ZIP, and an NSIS installer with a Start-menu shortcut, an uninstaller and an entry
# in the system's list of installed programs. Debian's nsis builds the installer on Linux. The
# shipped program is stripped of its symbols.
set(CPACK_PACKAGE_NAME Vendrasil)
set(CPACK_PACKAGE_VENDOR "The Vendrasil developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A picture turned into particles that flee the mouse pointer")
set(CPACK_PACKAGE_FILE_NAME "vendrasil-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vendrasil)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vendrasil)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP NSIS)

# The Start-menu shortcut: vendrasil.exe, shown as "Vendrasil".
set(CPACK_PACKAGE_EXECUTABLES vendrasil Vendrasil)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Vendrasil)
set(CPACK_NSIS_PACKAGE_NAME Vendrasil)
# The list of installed programs shows the program's own icon.
set(CPACK_NSIS_INSTALLED_ICON_NAME vendrasil.exe)
set(CPACK_NSIS_MUI_ICON "${VENDRASIL_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${VENDRASIL_WINDOWS_ICON}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# The program comes with a copyright note, not a licence to agree to: no licence page, rather
# than CPack's placeholder text.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A 64-bit installer for a 64-bit program: it needs no 32-bit layer, on Windows or under Wine.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The uninstaller leaves nothing: the installer's own key goes with the vendor's key around
# it, which nothing else uses. The Start-menu folder is found again from the uninstall entry.
# Each backslash doubled, since CPack writes the value into a CMake file of its own; NSIS's
# single quotes, since CPack would break the command at double quotes.
set(vendor_key "Software\\\\${CPACK_PACKAGE_VENDOR}")
string(CONCAT CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "  DeleteRegKey SHCTX '${vendor_key}\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'\n"
  "  DeleteRegKey /ifempty SHCTX '${vendor_key}'")
include(CPack)
