# Libraries of the web build: SDL2, SDL2_image and zlib built for the web by scripts/build-web
# into MIRT_WEB_PREFIX, and CLI11's headers copied into the build tree, since the host's include
# folder must never be on the web compiler's include path.

if(NOT MIRT_WEB_PREFIX OR NOT EXISTS "${MIRT_WEB_PREFIX}/lib/cmake/SDL2/SDL2Config.cmake")
  message(FATAL_ERROR "MIRT_WEB_PREFIX must name the folder that holds SDL2 and SDL2_image built "
                      "for the web (scripts/build-web builds them and sets it)")
endif()

# The game raises and catches its platform errors; Emscripten turns exceptions off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(SDL2_DIR "${MIRT_WEB_PREFIX}/lib/cmake/SDL2")
set(SDL2_image_DIR "${MIRT_WEB_PREFIX}/lib/cmake/SDL2_image")
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads and writes PNG with its built-in decoder and encoder, yet its package file
# asks for libpng whenever PNG is on; an empty target answers that.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
if(NOT TARGET SDL2_image::SDL2_image)
  add_library(SDL2_image::SDL2_image INTERFACE IMPORTED)
  set_target_properties(SDL2_image::SDL2_image PROPERTIES
                        INTERFACE_LINK_LIBRARIES SDL2_image::SDL2_image-static)
endif()

# zlib, built for the web into the same folder; named outright, since the web toolchain only
# searches its own system root.
set(ZLIB_INCLUDE_DIR "${MIRT_WEB_PREFIX}/include")
set(ZLIB_LIBRARY "${MIRT_WEB_PREFIX}/lib/libz.a")
if(NOT EXISTS "${ZLIB_LIBRARY}" OR NOT EXISTS "${ZLIB_INCLUDE_DIR}/zlib.h")
  message(FATAL_ERROR "zlib for the web not found in ${MIRT_WEB_PREFIX} (scripts/build-web "
                      "builds it)")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CrossCli11.cmake)
