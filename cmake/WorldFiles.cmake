# MIRT_WORLD_FILES: the files of a world relative to its folder ("Summer/ColorMap.bmp", ...),
# read from the one place they are named, src/world/WorldFiles.h.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/world/WorldFiles.h MIRT_WORLD_FILE_LINES
     REGEX "^inline constexpr const char\\* [A-Za-z0-9]+File = \"[^\"]+\";$")
set(MIRT_WORLD_FILES "")
foreach(line ${MIRT_WORLD_FILE_LINES})
  string(REGEX REPLACE "^.*= \"([^\"]+)\";$" "\\1" name "${line}")
  string(REPLACE "\\\\" "/" name "${name}")
  list(APPEND MIRT_WORLD_FILES ${name})
endforeach()
list(LENGTH MIRT_WORLD_FILES MIRT_WORLD_FILE_COUNT)
if(NOT MIRT_WORLD_FILE_COUNT EQUAL 7)
  message(FATAL_ERROR "src/world/WorldFiles.h: expected 7 world files, read ${MIRT_WORLD_FILES}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/world/WorldFiles.h)
