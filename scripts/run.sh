#!/usr/bin/env bash
# Installs what building and running the program needs, builds it into build/ and runs it on
# the current display. Arguments of the form -DNAME=VALUE go to CMake's configure step (for
# example -DVENDRASIL_PICTURE=photo.jpg to embed another picture); the rest go to the program.
# Relative paths in either are taken from the folder the command is typed in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

configure=()
program=()
for arg in "$@"; do
  case "$arg" in
    -D*) configure+=("$arg") ;;
    *) program+=("$arg") ;;
  esac
done

"$root/scripts/setup-debian.sh" run
echo "run: configuring and building into $root/build/"
# Run from the caller's folder, so that CMake makes a relative picture path absolute from there.
# The platform is named (the caller's -D options may name another), so that a build/ configured
# before the default changed still gets the program with both window systems.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_PLATFORM=linux \
  -DVENDRASIL_TESTS=OFF -DVENDRASIL_BENCHMARKS=OFF "${configure[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
echo "run: starting build/src/app/vendrasil ${program[*]}"
exec "$root/build/src/app/vendrasil" "${program[@]}"
