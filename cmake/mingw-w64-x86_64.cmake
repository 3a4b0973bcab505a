# Cross-builds the Windows program on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix): the
# POSIX thread model, for std::thread and std::mutex. Linked -static, so vendrasil.exe needs no
# DLL beside the system's own.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vendrasil_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vendrasil_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vendrasil_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_vendrasil_mingw}-windres)

# Programs come from the build machine; libraries and headers only from the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
