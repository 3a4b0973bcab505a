#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need; with `screenshot`
# also what scripts/screenshot.sh needs; with `windows` what cross-building the Windows program
# and its installer needs; with `test` (the default) also what the tests, the linter, the
# fuzzers, the benchmarks, the package checks and the Windows program's tests under Wine need,
# and then makes the locales the caption tests read. Installs only what is missing, upgrades the
# image libraries where a newer version is offered, and stops with one line when libheif lacks
# its security update; uses sudo when not root.
#
#   scripts/setup-debian.sh run         build and run the program (scripts/run.sh)
#   scripts/setup-debian.sh screenshot  and take the README's screenshot (scripts/screenshot.sh)
#   scripts/setup-debian.sh windows     cross-build the Windows program and its installer
#                                       (scripts/build-windows.sh)
#   scripts/setup-debian.sh web         build the page with Emscripten (scripts/build-web.sh)
#   scripts/setup-debian.sh web-test    and drive it in headless Chromium (scripts/bench-web.sh)
#   scripts/setup-debian.sh [test]      everything scripts/test.sh needs
set -euo pipefail

purpose=${1:-test}
case "$purpose" in
  run | screenshot | windows | web | web-test | test) ;;
  *) echo "usage: scripts/setup-debian.sh [run|screenshot|windows|web|web-test|test]" >&2; exit 2 ;;
esac

# Building and running: the compiler and CMake, the libraries the program links (the picture
# formats' decoders, Little CMS for their colour profiles, libdbus for the desktop notification
# of a failed start; libpng also for the build-time tool that makes the icons). libheif brings
# its HEVC and AV1 decoders along. The program carries Wayland beside X11: it links
# libwayland-client, xkbcommon and libdecor, whose cairo plugin draws the frame where the
# compositor draws none, and generates its protocols' code from wayland-protocols' XML.
run_packages=(
  cmake g++ make pkg-config
  libx11-dev libxext-dev libxrandr-dev libxrender-dev
  libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo
  libjpeg62-turbo-dev libexif-dev libpixman-1-dev libpng-dev
  libgif-dev libtiff-dev libwebp-dev libheif-dev liblcms2-dev libdbus-1-dev
)
# The tests, the linter, the fuzzers, the benchmarks and the package checks on top of that; the
# benchmark times its arc tangent against SLEEF's, and the arc tangent's test takes MPFR's as the
# exact one. The Wayland tests run sway (read back with grim, typed into with wtype, given a
# pointer and keyboard by wayvnc's connection) and weston, both headless.
test_packages=(
  libxtst-dev libgtest-dev libbenchmark-dev libsleef-dev libmpfr-dev libjpeg-turbo-progs
  xvfb xauth x11-utils openbox fluxbox icewm twm lxpanel locales valgrind dbus-daemon
  sway grim wtype wayvnc weston
  clang libclang-rt-dev clang-tidy
  shellcheck clang-format
  dpkg-dev file lintian desktop-file-utils
  wine64 icoutils
)
# The screenshot: a private X server, the pointer moved from the shell, the window saved as PNG.
screenshot_packages=(xvfb xdotool x11-apps netpbm)
# Cross-building the Windows program and its installer; the tests also run them under Wine
# (wine64 above) and read the program's resources back (icoutils). The build machine's own
# compiler and libraries make the icon from the embedded picture, as on Linux.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix nsis)
# The page: Debian's Emscripten (its JavaScript tools need acorn) and CMake; the browser tests
# drive Debian's Chromium with an npm package of their own (tests/web).
web_packages=(cmake make emscripten node-acorn python3)
web_test_packages=(chromium nodejs npm)
locales_wanted=(de_DE.UTF-8 fr_FR.UTF-8)

case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  screenshot) packages=("${run_packages[@]}" "${screenshot_packages[@]}") ;;
  windows) packages=("${run_packages[@]}" "${windows_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  web-test) packages=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
                  "${web_packages[@]}" "${web_test_packages[@]}") ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  # A Node.js from another source brings its own npm, which Debian's npm would conflict with.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing Debian packages: ${missing[*]}"
  # Several set-ups may run at once on one machine: wait for the package lock, do not fail.
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
else
  echo "setup: all Debian packages for '$purpose' are present"
fi

# The image libraries the program decodes with run on every file a user names: each is brought
# up to the newest version the package sources offer. libheif before Debian's security update
# crashes on a damaged HEIC file (the fuzz corpus holds one); without that update the set-up
# stops here, naming it, rather than the tests failing later.
image_libraries=(libjpeg62-turbo libpng16-16 libgif7 libtiff6 libwebp7 libwebpdemux2 libheif1
  libde265-0 libdav1d6 libaom3 libexif12 liblcms2-2 libpixman-1-0)
heif_fixed=1.15.1-1+deb12u1

# The packages of the list that are installed and offered in a newer version.
outdated_libraries() {
  local p installed candidate
  for p in "${image_libraries[@]}"; do
    installed=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null) || continue
    candidate=$(apt-cache policy "$p" | sed -n 's/^ *Candidate: *//p')
    if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
      dpkg --compare-versions "$candidate" gt "$installed"; then
      echo "$p"
    fi
  done
}

heif_version() { dpkg-query -W -f='${Version}' libheif1 2>/dev/null || echo none; }

# A libheif older than the fix may only lack fresh package lists.
if dpkg --compare-versions "$(heif_version)" lt "$heif_fixed"; then
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
mapfile -t outdated < <(outdated_libraries)
if [ "${#outdated[@]}" -gt 0 ]; then
  echo "setup: upgrading the image libraries: ${outdated[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends --only-upgrade "${outdated[@]}"
fi
if dpkg --compare-versions "$(heif_version)" lt "$heif_fixed"; then
  echo "setup: libheif1 $(heif_version) lacks Debian's security update $heif_fixed (bookworm-security), which fixes its crash on damaged HEIC files: add bookworm-security to the package sources" >&2
  exit 1
fi

[ "$purpose" = test ] || exit 0

have_locales=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
need_gen=0
for l in "${locales_wanted[@]}"; do
  short=$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
  if ! grep -qx "$short" <<<"$have_locales"; then
    echo "setup: enabling locale $l"
    as_root sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    need_gen=1
  fi
done
if [ "$need_gen" -eq 1 ]; then
  as_root locale-gen
fi
