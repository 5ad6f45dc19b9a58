# The world generator for the web: mirt-assets itself, built as a module the page loads only
# when it needs a world other than the packed default one (another style or seed, or the
# user's own pictures). libpng and libimagequant come from Debian's source packages, built for
# the web by scripts/build-web into MIRT_WEB_PREFIX as SDL is.

foreach(library png16 imagequant)
  if(NOT EXISTS "${MIRT_WEB_PREFIX}/lib/lib${library}.a")
    message(FATAL_ERROR "lib${library}.a for the web not found in ${MIRT_WEB_PREFIX} "
                        "(scripts/build-web builds it)")
  endif()
endforeach()
add_library(mirt_web_png STATIC IMPORTED)
set_target_properties(mirt_web_png PROPERTIES IMPORTED_LOCATION "${MIRT_WEB_PREFIX}/lib/libpng16.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${MIRT_WEB_PREFIX}/include"
                      INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
add_library(mirt_web_imagequant STATIC IMPORTED)
set_target_properties(mirt_web_imagequant PROPERTIES
                      IMPORTED_LOCATION "${MIRT_WEB_PREFIX}/lib/libimagequant.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${MIRT_WEB_PREFIX}/include")

file(GLOB MIRT_WEB_ASSETGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
add_library(mirt_web_assetgen STATIC ${MIRT_WEB_ASSETGEN_SOURCES})
target_include_directories(mirt_web_assetgen PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(mirt_web_assetgen PUBLIC mirt_files mirt_web_png PRIVATE mirt_web_imagequant)

# mirt-worlds.js and .wasm: a factory (MirtWorlds) whose instances run mirt-assets' main once
# each on their own in-memory file system; the same file serves node for the tests.
add_executable(mirt_worlds ${CMAKE_SOURCE_DIR}/tools/MirtAssets.cpp
                           ${CMAKE_SOURCE_DIR}/tools/AssetCommands.cpp)
target_link_libraries(mirt_worlds PRIVATE mirt_web_assetgen CLI11::CLI11)
target_compile_definitions(mirt_worlds PRIVATE MIRT_VERSION="${PROJECT_VERSION}")
set_target_properties(mirt_worlds PROPERTIES OUTPUT_NAME mirt-worlds
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(mirt_worlds PRIVATE -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
                    -sENVIRONMENT=web,node -sMODULARIZE=1 -sEXPORT_NAME=MirtWorlds
                    -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
                    -sEXPORTED_RUNTIME_METHODS=FS,callMain)

# The page's side of it: the game module lends its file system to web/worlds.js, which writes
# the chosen world, a record to replay or the record being made there before the game starts.
set(MIRT_WORLDS_PRE_JS ${CMAKE_SOURCE_DIR}/web/worlds-pre.js)
target_link_options(mirt_page PRIVATE "SHELL:--pre-js ${MIRT_WORLDS_PRE_JS}")
set_property(TARGET mirt_page APPEND PROPERTY LINK_DEPENDS ${MIRT_WORLDS_PRE_JS})
