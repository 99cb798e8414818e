# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, so that std::thread
# works). Libraries are looked up only in the Windows libraries that scripts/windows-toolchain builds (the
# folder it prints, given here as CORVANE_MINGW_PREFIX, a cache entry or an environment variable) and in
# MinGW's own folder; programs such as moc, rcc and uic come from the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVANE_MINGW_TRIPLE}-windres)

if(NOT CORVANE_MINGW_PREFIX AND DEFINED ENV{CORVANE_MINGW_PREFIX})
  set(CORVANE_MINGW_PREFIX "$ENV{CORVANE_MINGW_PREFIX}")
endif()
# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${CORVANE_MINGW_PREFIX} /usr/${CORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must never answer with the build machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${CORVANE_MINGW_PREFIX}/lib/pkgconfig:/usr/${CORVANE_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# A cross-built Qt runs its code generators (moc, rcc, uic) from Debian's own Qt of the same version.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine (moc, rcc, uic)")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake packages of that Qt")
endif()
