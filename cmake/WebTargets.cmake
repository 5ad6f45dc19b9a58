# The two web programs. mirt (mirt.js) is the whole command-line program for node, reading and
# writing the real file system, so that its headless runs can be compared with the desktop
# build's. mirt_page (mirt.html, .js, .wasm, .data) is the game in a web page, with the world
# in a packed file system.

if(NOT MIRT_WORLD_DIR OR NOT EXISTS "${MIRT_WORLD_DIR}/Summer/ColorMap.bmp")
  message(FATAL_ERROR "MIRT_WORLD_DIR must name a folder with Summer/ and CursorCross.cur "
                      "(scripts/build-web uses the default world of build/release)")
endif()

set(MIRT_WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1)

# Node 20's fetch cannot read a local .wasm, so the node program compiles it synchronously.
target_link_options(mirt PRIVATE ${MIRT_WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)

# The page: the window code's blocking message loop yields to the browser through Asyncify.
include(${CMAKE_SOURCE_DIR}/cmake/WorldFiles.cmake)
set(MIRT_PRELOAD_OPTIONS "")
set(MIRT_WORLD_PATHS "")
foreach(file ${MIRT_WORLD_FILES})
  list(APPEND MIRT_PRELOAD_OPTIONS "SHELL:--preload-file ${MIRT_WORLD_DIR}/${file}@/${file}")
  list(APPEND MIRT_WORLD_PATHS "${MIRT_WORLD_DIR}/${file}")
endforeach()
set(MIRT_PAGE_SHELL ${CMAKE_SOURCE_DIR}/web/page.html)
set(MIRT_PAGE_LIBRARY ${CMAKE_SOURCE_DIR}/web/page-library.js)

add_executable(mirt_page src/web/PageMain.cpp src/web/PageHooks.cpp src/web/PagePlay.cpp)
target_link_libraries(mirt_page PRIVATE mirt_app)
set_target_properties(mirt_page PROPERTIES OUTPUT_NAME mirt SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
                      LINK_DEPENDS "${MIRT_PAGE_SHELL};${MIRT_PAGE_LIBRARY};${MIRT_WORLD_PATHS}")
target_link_options(mirt_page PRIVATE ${MIRT_WEB_LINK_OPTIONS} -sENVIRONMENT=web -sASYNCIFY=1
                    -sASYNCIFY_STACK_SIZE=65536
                    -sMINIFY_HTML=0 "SHELL:--shell-file ${MIRT_PAGE_SHELL}"
                    "SHELL:--js-library ${MIRT_PAGE_LIBRARY}" ${MIRT_PRELOAD_OPTIONS}
                    "-sEXPORTED_FUNCTIONS=_main,_mirt_frame_count,_mirt_creature_count,_mirt_camera_x,_mirt_camera_y,_mirt_pick_point,_mirt_toggle_smooth,_mirt_best_ticks,_mirt_press,_mirt_pause,_mirt_key_down,_mirt_picks_at")

# The world generator, built for the page, and the page's hold on the game's files.
include(${CMAKE_CURRENT_LIST_DIR}/WebWorlds.cmake)
