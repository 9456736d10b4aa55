# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so
# std::thread and std::mutex work), linking the C and C++ runtimes and
# winpthread statically: the executables need nothing beside them.
# QVN_WINDOWS_DEPS names the folder scripts/windows-deps.sh prints, holding
# the static Qt (qt-mingw/) and libzip and libdeflate (prefix/).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QVN_MINGW}-windres)
set(CMAKE_AR ${QVN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QVN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT QVN_WINDOWS_DEPS AND DEFINED ENV{QVN_WINDOWS_DEPS})
    set(QVN_WINDOWS_DEPS $ENV{QVN_WINDOWS_DEPS})
endif()
# try_compile projects see the toolchain file again, without the cache
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QVN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${QVN_MINGW} ${QVN_WINDOWS_DEPS}/qt-mingw ${QVN_WINDOWS_DEPS}/prefix)
set(CMAKE_PREFIX_PATH ${QVN_WINDOWS_DEPS}/qt-mingw ${QVN_WINDOWS_DEPS}/prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# the static zlib: FindZLIB would take libz.dll.a, a zlib1.dll dependency
set(ZLIB_LIBRARY /usr/${QVN_MINGW}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${QVN_MINGW}/include CACHE PATH "")

# Qt's build tools (moc, rcc) run on this machine
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs every test executable under Wine (not wanted while building
# the dependencies themselves)
if(NOT QVN_NO_EMULATOR)
    find_program(QVN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    if(QVN_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${QVN_WINE})
    endif()
endif()
