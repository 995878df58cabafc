# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread variant, which Qt
# needs for std::thread), against a Qt for Windows built from source into VELMORA_QT_WINDOWS.
# Qt's tools (moc, rcc, uic) come from the Linux Qt of the same version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

if(NOT VELMORA_QT_WINDOWS)
    if(DEFINED ENV{VELMORA_QT_WINDOWS})
        set(VELMORA_QT_WINDOWS $ENV{VELMORA_QT_WINDOWS})
    else()
        set(VELMORA_QT_WINDOWS $ENV{HOME}/.cache/velmora/qt6-windows)
    endif()
endif()
# try_compile() projects see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_QT_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${VELMORA_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine (its tools)")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "Where the build machine's Qt keeps its CMake packages")
