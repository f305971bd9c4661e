# Installation and the Debian package: the programs, the generated data sets, manual pages, desktop
# entries with their icons, the README and the licence.
include(GNUInstallDirs)

foreach(variant a b)
  target_compile_definitions(talvorn_${variant} PRIVATE
    TALVORN_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/talvorn")
endforeach()

install(TARGETS talvorn-drelkast talvorn-ashveil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET talvorn-mkdata)
  install(TARGETS talvorn-mkdata RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The data sets `make data` writes; only the data files, never what a game run left beside them.
foreach(set drelkast ashveil)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data/${set} DESTINATION ${CMAKE_INSTALL_DATADIR}/talvorn
    OPTIONAL FILES_MATCHING
    PATTERN "vswap.*" PATTERN "maphead.*" PATTERN "gamemaps.*" PATTERN "vgadict.*"
    PATTERN "vgahead.*" PATTERN "vgagraph.*" PATTERN "audiohed.*" PATTERN "audiot.*")
endforeach()

# Manual pages from each program's own usage text, and the icons the builder draws.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DIST_OUTPUTS)
foreach(prog talvorn-drelkast talvorn-ashveil talvorn-mkdata)
  if(NOT TARGET ${prog})
    continue()
  endif()
  if(prog STREQUAL "talvorn-drelkast")
    set(summary "first-person action game in six episodes (Drelkast 3D)")
    set(section 6)
  elseif(prog STREQUAL "talvorn-ashveil")
    set(summary "first-person action game in one episode and two missions (Ashveil)")
    set(section 6)
  else()
    set(summary "generate, check and dump the free data sets of the Talvorn games")
    set(section 1)
  endif()
  add_custom_command(OUTPUT ${DIST_DIR}/${prog}.${section}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-man $<TARGET_FILE:${prog}> ${prog} ${section} "${summary}"
            ${DIST_DIR}/${prog}.${section}
    DEPENDS ${prog} ${CMAKE_SOURCE_DIR}/scripts/make-man VERBATIM)
  list(APPEND DIST_OUTPUTS ${DIST_DIR}/${prog}.${section})
  install(FILES ${DIST_DIR}/${prog}.${section} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

if(TARGET talvorn-mkdata AND PNG_FOUND)
  foreach(game drelkast ashveil)
    foreach(size 32 48 64 128 256)
      set(icon ${DIST_DIR}/icons/${size}/talvorn-${game}.png)
      add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}/icons/${size}
        COMMAND talvorn-mkdata icon --game ${game} --size ${size} --out ${icon}
        DEPENDS talvorn-mkdata VERBATIM)
      list(APPEND DIST_OUTPUTS ${icon})
      install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endforeach()
endif()
add_custom_target(talvorn-dist ALL DEPENDS ${DIST_OUTPUTS})

install(FILES dist/talvorn-drelkast.desktop dist/talvorn-ashveil.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvorn)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvorn RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvorn)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The Talvorn developers")
set(CPACK_PACKAGE_CONTACT "The Talvorn developers <talvorn@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ray-cast first-person action games with a free data set")
set(CPACK_PACKAGE_DESCRIPTION "Two first-person action games of the ray-cast kind, Drelkast 3D and Ashveil, built on one engine, with a data set of their own: levels, walls, figures, sounds and songs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
