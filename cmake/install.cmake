# Installation and the Debian packages: the games and their builder in games/, the generated data
# sets, compressed manual pages, desktop entries with their icons, AppStream metainfo and the
# documents. `make package` builds for the prefix /usr, so the data path compiled into the games
# is the one the package installs.
include(GNUInstallDirs)
set(TALVORN_GAMESDIR games CACHE STRING "Directory of the programs, under the prefix")
set(TALVORN_CONTACT "The Talvorn developers <talvorn@talvorn.org>")

foreach(variant a b)
  target_compile_definitions(talvorn_${variant} PRIVATE
    TALVORN_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/talvorn")
endforeach()

install(TARGETS talvorn-drelkast talvorn-ashveil RUNTIME DESTINATION ${TALVORN_GAMESDIR} COMPONENT game)
if(TARGET talvorn-mkdata)
  install(TARGETS talvorn-mkdata RUNTIME DESTINATION ${TALVORN_GAMESDIR} COMPONENT game)
endif()

# The data sets `make data` writes; only the data files, never what a game run left beside them.
foreach(set drelkast drelkast-qv3 drelkast-qv1 ashveil)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data/${set} DESTINATION ${CMAKE_INSTALL_DATADIR}/talvorn
    COMPONENT data OPTIONAL FILES_MATCHING
    PATTERN "vswap.*" PATTERN "maphead.*" PATTERN "gamemaps.*" PATTERN "vgadict.*"
    PATTERN "vgahead.*" PATTERN "vgagraph.*" PATTERN "audiohed.*" PATTERN "audiot.*")
endforeach()

# Manual pages from their sources in dist/man, with this version and date, compressed.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DIST_OUTPUTS)
foreach(page talvorn-drelkast.6 talvorn-ashveil.6 talvorn-mkdata.1)
  string(REGEX REPLACE "^(.*)\\.([0-9])$" "\\1" prog ${page})
  string(REGEX REPLACE "^(.*)\\.([0-9])$" "\\2" section ${page})
  if(prog STREQUAL "talvorn-mkdata")
    set(source ${CMAKE_SOURCE_DIR}/dist/man/talvorn-mkdata.1.in)
  else()
    set(source ${CMAKE_SOURCE_DIR}/dist/man/talvorn-game.6.in)
  endif()
  add_custom_command(OUTPUT ${DIST_DIR}/man/${page} ${DIST_DIR}/man/${page}.gz
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-man ${source} ${prog} ${PROJECT_VERSION} ${TALVORN_RELEASE_DATE}
            ${CMAKE_INSTALL_FULL_DATADIR}/talvorn ${CMAKE_INSTALL_FULL_DATADIR}/doc/talvorn ${DIST_DIR}/man/${page}
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/scripts/make-man VERBATIM)
  list(APPEND DIST_OUTPUTS ${DIST_DIR}/man/${page}.gz)
  install(FILES ${DIST_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT game)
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
      install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
    endforeach()
  endforeach()
endif()

# Metainfo with this version and date; the Debian changelog of this version, for both packages.
foreach(game drelkast ashveil)
  configure_file(dist/org.talvorn.${game}.metainfo.xml.in ${DIST_DIR}/org.talvorn.${game}.metainfo.xml @ONLY)
  install(FILES ${DIST_DIR}/org.talvorn.${game}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
endforeach()
set(TALVORN_DEBIAN_REVISION 1)
set(TALVORN_DEBIAN_VERSION ${PROJECT_VERSION}-${TALVORN_DEBIAN_REVISION})
add_custom_command(OUTPUT ${DIST_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-changelog ${TALVORN_DEBIAN_VERSION} ${TALVORN_RELEASE_DATE}
          "${TALVORN_CONTACT}" ${DIST_DIR}/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-changelog VERBATIM)
list(APPEND DIST_OUTPUTS ${DIST_DIR}/changelog.Debian.gz)
add_custom_target(talvorn-dist ALL DEPENDS ${DIST_OUTPUTS})

install(FILES dist/talvorn-drelkast.desktop dist/talvorn-ashveil.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvorn COMPONENT game)
foreach(component game data)
  if(component STREQUAL "game")
    set(docdir ${CMAKE_INSTALL_DATADIR}/doc/talvorn)
  else()
    set(docdir ${CMAKE_INSTALL_DATADIR}/doc/talvorn-data)
  endif()
  install(FILES dist/copyright ${DIST_DIR}/changelog.Debian.gz DESTINATION ${docdir} COMPONENT ${component})
endforeach()
install(FILES dist/lintian/talvorn DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT game)
install(FILES dist/lintian/talvorn-data DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT data)

# Two packages: the programs, and the data sets both games read (the same on every architecture).
# The programs are stripped as they are packed; their debugging symbols go into talvorn-dbgsym.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_PACKAGE_NAME talvorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TALVORN_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "The Talvorn developers")
set(CPACK_PACKAGE_CONTACT "${TALVORN_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALVORN_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME talvorn)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "talvorn-data (= ${TALVORN_DEBIAN_VERSION})")
set(CPACK_COMPONENT_GAME_DESCRIPTION "ray-cast first-person action games with a free data set
Two first-person action games of the ray-cast kind built on one engine:
Drelkast 3D, in up to six episodes of ten levels, and Ashveil, one episode
of 21 levels and two mission packs. Find the way out of every level past
guards, dogs and bosses, open doors with keys, push secret walls and take
treasure. The games play in a window or full screen, with AdLib music and
effects from an emulated sound chip and digitized sound.
.
This package holds the two games and talvorn-mkdata, the builder of their
data sets, which also unpacks a data set into editable pictures, sounds,
texts, MIDI songs and Tiled maps and packs them back.")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME talvorn-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_DEBUGINFO OFF)
set(CPACK_COMPONENT_DATA_DESCRIPTION "free data sets of the Talvorn games
The levels, walls, figures, pictures, fonts, sounds and songs the two
Talvorn games play on, generated by the project's own builder: the data
sets of six, three and one episodes for Drelkast 3D, and the base set and
both mission packs for Ashveil.")
include(CPack)
