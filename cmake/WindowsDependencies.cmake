# Libraries of the Windows build: SDL2, SDL2_image, zlib, libpng, libimagequant and GoogleTest
# built for Windows by scripts/build-windows into MIRT_WINDOWS_PREFIX (the toolchain file's
# search root), and CLI11's headers copied into the build tree, since the host's include folder
# must never be on the cross compiler's include path.

if(NOT MIRT_WINDOWS_PREFIX OR NOT EXISTS "${MIRT_WINDOWS_PREFIX}/lib/cmake/SDL2/SDL2Config.cmake")
  message(FATAL_ERROR "MIRT_WINDOWS_PREFIX must name the folder that holds SDL2 and SDL2_image "
                      "built for Windows (scripts/build-windows builds them and sets it)")
endif()

find_package(SDL2 REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(SDL2_image REQUIRED CONFIG)
if(NOT TARGET SDL2_image::SDL2_image)
  add_library(SDL2_image::SDL2_image INTERFACE IMPORTED)
  set_target_properties(SDL2_image::SDL2_image PROPERTIES
                        INTERFACE_LINK_LIBRARIES SDL2_image::SDL2_image-static)
endif()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()

# libimagequant under the name its pkg-config module gives it on Linux.
find_library(MIRT_IMAGEQUANT_LIBRARY imagequant REQUIRED)
find_path(MIRT_IMAGEQUANT_INCLUDE libimagequant.h REQUIRED)
add_library(PkgConfig::IMAGEQUANT INTERFACE IMPORTED)
set_target_properties(PkgConfig::IMAGEQUANT PROPERTIES
                      INTERFACE_LINK_LIBRARIES "${MIRT_IMAGEQUANT_LIBRARY}"
                      INTERFACE_INCLUDE_DIRECTORIES "${MIRT_IMAGEQUANT_INCLUDE}")

include(${CMAKE_CURRENT_LIST_DIR}/CrossCli11.cmake)
