# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 compilers, the POSIX-threads variant
# (std::thread needs it). Programs are linked statically: one .exe with no DLLs beside it, and
# no C runtime other than the one Windows itself ships (msvcrt).
#
# MIRT_WINDOWS_PREFIX names the folder holding SDL2, SDL2_image, zlib, libpng and libimagequant
# built for Windows (scripts/build-windows builds them there once per machine).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(MIRT_WINDOWS_PREFIX "" CACHE PATH "Libraries built for Windows (scripts/build-windows)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIRT_WINDOWS_PREFIX)

# Libraries and headers only from the MinGW root and that prefix; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MIRT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
