# What `cmake --install` puts under the prefix, as a Linux program is laid out:
#   bin/mirt, bin/mirt-assets
#   share/mirt/worlds/{summer,alpine,islands,canyon}/   the worlds, made by mirt-assets
#   share/applications, share/metainfo, share/icons/hicolor/NxN/apps, share/man,
#   share/bash-completion/completions
# The program finds share/mirt from its own file (bin/../share/mirt), so these two folders
# are fixed relative to each other and any prefix works without building again.

# The three other styles, made beside the default world that tools/ writes into the build
# folder (the installed summer is that world).
set(MIRT_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(MIRT_STYLE_WORLDS alpine islands canyon)
set(MIRT_DATA_FILES "")
foreach(style ${MIRT_STYLE_WORLDS})
  set(folder ${MIRT_DATA_DIR}/worlds/${style})
  add_custom_command(
    OUTPUT ${folder}/Summer/ColorMap.bmp ${folder}/CursorCross.cur
    COMMAND mirt-assets --style ${style} --force --out ${folder}
    DEPENDS mirt-assets
    COMMENT "Writing the ${style} world into ${folder}"
    VERBATIM)
  list(APPEND MIRT_DATA_FILES ${folder}/Summer/ColorMap.bmp)
endforeach()

# The icon in the sizes the icon themes look for, drawn from the default world.
set(MIRT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
foreach(size ${MIRT_ICON_SIZES})
  set(icon ${MIRT_DATA_DIR}/icons/${size}/mirt.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRT_DATA_DIR}/icons/${size}
    COMMAND mirt-assets icon --size ${size} --from ${CMAKE_BINARY_DIR} --out ${icon}
    DEPENDS mirt-assets mirt_default_world
    VERBATIM)
  list(APPEND MIRT_DATA_FILES ${icon})
endforeach()
add_custom_target(mirt_install_data ALL DEPENDS ${MIRT_DATA_FILES})

install(TARGETS mirt mirt-assets RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/Summer DESTINATION share/mirt/worlds/summer
        FILES_MATCHING PATTERN "*.bmp")
install(FILES ${CMAKE_BINARY_DIR}/CursorCross.cur DESTINATION share/mirt/worlds/summer)
foreach(style ${MIRT_STYLE_WORLDS})
  install(DIRECTORY ${MIRT_DATA_DIR}/worlds/${style}/Summer DESTINATION share/mirt/worlds/${style}
          FILES_MATCHING PATTERN "*.bmp")
  install(FILES ${MIRT_DATA_DIR}/worlds/${style}/CursorCross.cur
          DESTINATION share/mirt/worlds/${style})
endforeach()
foreach(size ${MIRT_ICON_SIZES})
  install(FILES ${MIRT_DATA_DIR}/icons/${size}/mirt.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
set(MIRT_DIST ${CMAKE_SOURCE_DIR}/dist)
install(FILES ${MIRT_DIST}/org.example.mirt.desktop DESTINATION share/applications)
install(FILES ${MIRT_DIST}/org.example.mirt.metainfo.xml DESTINATION share/metainfo)
install(FILES ${MIRT_DIST}/man/mirt.6 DESTINATION share/man/man6)
install(FILES ${MIRT_DIST}/man/mirt-assets.1 DESTINATION share/man/man1)
install(FILES ${MIRT_DIST}/completions/mirt ${MIRT_DIST}/completions/mirt-assets
        DESTINATION share/bash-completion/completions)
