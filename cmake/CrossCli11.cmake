# CLI11 for a cross build (the web, Windows): it is headers only, so the host's package serves,
# but its headers are copied into the build tree, since the host's include folder must never be
# on a cross compiler's include path.
find_path(MIRT_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH)
if(NOT MIRT_CLI11_HEADERS)
  message(FATAL_ERROR "CLI11's headers (CLI/CLI.hpp) not found; scripts/deps installs libcli11-dev")
endif()
file(COPY "${MIRT_CLI11_HEADERS}/CLI" DESTINATION "${CMAKE_BINARY_DIR}/cli11")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/cli11")
