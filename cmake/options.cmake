# Every cache option of the build, with its default, in one place. Included by the top-level
# CMakeLists.txt before anything reads them; `cmake -LH build` lists them with these texts.

# The tests and benchmarks run on Linux; the Windows program is tested from there, under Wine.
if(WIN32)
  set(_vendrasil_host_tools OFF)
else()
  set(_vendrasil_host_tools ON)
endif()
option(VENDRASIL_TESTS "Build the tests" ${_vendrasil_host_tools})
option(VENDRASIL_BENCHMARKS "Build the benchmarks" ${_vendrasil_host_tools})
set(VENDRASIL_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
option(VENDRASIL_FUZZ "Build the libFuzzer targets of the picture path (clang only)" OFF)
option(VENDRASIL_WERROR "Treat compiler warnings as errors (the test command does)" OFF)

set(VENDRASIL_PICTURE "${PROJECT_SOURCE_DIR}/assets/picture.jpg"
    CACHE FILEPATH "JPEG file the program embeds")

# The platforms, one row each: its name, its folder of packaging/, and the folders of
# platform/ that make it, in the order they are added (platform/common comes before them all).
# platform/README.md says what each folder provides.
#   x11:     our own declarations of the Windows names, what every POSIX system shares, the
#            imaging service over the picture formats' libraries, what every Linux desktop
#            shares, and the X11 window system;
#   wayland: the same, with the Wayland window system in place of X11;
#   linux:   the same with both window systems, chosen between at run time;
#   windows: the real Windows, with a window runtime of our own;
#   web:     our own declarations of the Windows names and the page in the browser
#            (Emscripten), which compiles the POSIX and imaging pieces it shares by path.
set(_vendrasil_platforms)
macro(vendrasil_platform name packaging)
  list(APPEND _vendrasil_platforms ${name})
  set(VENDRASIL_PLATFORM_PACKAGING_${name} ${packaging})
  set(VENDRASIL_PLATFORM_PARTS_${name} ${ARGN})
endmacro()
#                  name    packaging  parts
vendrasil_platform(x11     linux      include posix imaging freedesktop x11)
vendrasil_platform(wayland linux      include posix imaging freedesktop wayland)
vendrasil_platform(linux   linux      include posix imaging freedesktop x11 wayland window_systems)
vendrasil_platform(windows windows    windows)
vendrasil_platform(web     web        include web)

list(JOIN _vendrasil_platforms ", " _vendrasil_platform_names)
if(WIN32)
  set(_vendrasil_default_platform windows)
else()
  set(_vendrasil_default_platform linux)
endif()
set(VENDRASIL_PLATFORM ${_vendrasil_default_platform} CACHE STRING
    "The platform the program is built for: one of ${_vendrasil_platform_names}")
set_property(CACHE VENDRASIL_PLATFORM PROPERTY STRINGS ${_vendrasil_platforms})
if(NOT VENDRASIL_PLATFORM IN_LIST _vendrasil_platforms)
  message(FATAL_ERROR "VENDRASIL_PLATFORM is \"${VENDRASIL_PLATFORM}\"; "
                      "it must be one of: ${_vendrasil_platform_names}")
endif()
if(WIN32 AND NOT VENDRASIL_PLATFORM STREQUAL "windows")
  message(FATAL_ERROR "VENDRASIL_PLATFORM ${VENDRASIL_PLATFORM} does not build for Windows: use windows")
endif()
if(NOT WIN32 AND VENDRASIL_PLATFORM STREQUAL "windows")
  message(FATAL_ERROR "VENDRASIL_PLATFORM windows needs a Windows compiler "
                      "(scripts/build-windows.sh cross-builds with MinGW-w64)")
endif()

# The Windows program's tests under Wine (tests/e2e/wine.cmake) need Debian's wine64, which
# keeps wine64 and its wineserver out of PATH, and the MinGW-w64 cross compiler. They are on by
# default where all three are found; the test command asks for them, so that there a missing
# tool stops the configure step instead of leaving the tests out.
set(_vendrasil_wine_default OFF)
if(NOT WIN32)
  find_program(VENDRASIL_WINE64 wine64 HINTS /usr/lib/wine)
  find_program(VENDRASIL_WINESERVER wineserver HINTS /usr/lib/wine)
  find_program(VENDRASIL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
  if(VENDRASIL_WINE64 AND VENDRASIL_WINESERVER AND VENDRASIL_MINGW_CXX)
    set(_vendrasil_wine_default ON)
  endif()
endif()
option(VENDRASIL_WINE_TESTS
  "Cross-build the Windows program and test it under Wine (default: whether wine64 and MinGW-w64 are found)"
  ${_vendrasil_wine_default})
if(VENDRASIL_TESTS AND VENDRASIL_WINE_TESTS AND NOT _vendrasil_wine_default)
  message(FATAL_ERROR "VENDRASIL_WINE_TESTS is ON, but wine64, wineserver or "
    "x86_64-w64-mingw32-g++-posix was not found (wine64: ${VENDRASIL_WINE64}, wineserver: "
    "${VENDRASIL_WINESERVER}, MinGW-w64: ${VENDRASIL_MINGW_CXX}). Install them "
    "(scripts/setup-debian.sh test) or configure with -DVENDRASIL_WINE_TESTS=OFF")
endif()
if(VENDRASIL_TESTS AND NOT VENDRASIL_WINE_TESTS)
  message(STATUS "The Windows program's tests under Wine are left out (VENDRASIL_WINE_TESTS=OFF)")
endif()
# The browser tests (tests/web): the page built with Emscripten, driven in headless Chromium.
option(VENDRASIL_WEB_TESTS "Build the page with Emscripten and test it in headless Chromium" OFF)
# The page's second module, for a cross-origin isolated page: its memory shared with the page's
# clock worker. The web build makes it in a build of its own (platform/web); set only there.
option(VENDRASIL_WEB_SHARED_MEMORY "Build the web modules with shared memory (set by the web build itself)" OFF)
# On Windows only the programs that the Linux tests run under Wine.
option(VENDRASIL_WINDOWS_TEST_PROGRAMS "Build the Windows programs the Linux tests run under Wine" OFF)

set(VENDRASIL_PACKAGE_MAINTAINER "Vendrasil maintainers <maintainers@vendrasil.example>"
    CACHE STRING "The Maintainer field of the Debian package and its changelog")
