# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (posix threads, for
# std::thread and std::mutex), into programs that need no DLL beside them: the C and C++
# runtimes and winpthreads are linked in statically, and only static libraries are looked for.
#
# The C libraries (libjpeg-turbo, libpng, giflib) and GoogleTest come from the prefix that
# scripts/windows/build-deps.sh fills, zlib from Debian's libz-mingw-w64-dev. Programs run
# under Wine through tests/windows/wine.sh, so CTest runs the Windows test programs as it runs
# the Linux ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZANVIK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZANVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZANVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZANVIK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ZANVIK_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZANVIK_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The prefix of the cross-built libraries: the folder that build-deps.sh names after the
# versions in scripts/windows/deps.versions, below ZANVIK_WINDOWS_DEPS or the user's cache
# folder. Both read the same file, so a change of version points both at a new folder.
include(${CMAKE_CURRENT_LIST_DIR}/../ZanvikWindowsDeps.cmake)
zanvik_windows_deps_prefix(ZANVIK_WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${ZANVIK_WINDOWS_DEPS_PREFIX} /usr/${ZANVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: libz-mingw-w64-dev also ships an import library (libz.dll.a), which
# would make the program need zlib1.dll. (CMake's Windows platform files set the suffixes they
# look for after this file; the top-level CMakeLists.txt narrows them to .a again.)
set(ZLIB_LIBRARY /usr/${ZANVIK_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "zlib, static")
set(ENV{PKG_CONFIG_LIBDIR} ${ZANVIK_WINDOWS_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine.sh)
