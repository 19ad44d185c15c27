# Installing like any Linux game: the program in bin/, its data in share/nitrolane/, the
# desktop entry, AppStream metainfo, hicolor icons and a section-6 man page where the
# freedesktop specs put them; `cpack -G DEB` makes a .deb of the same tree. Included from the
# top CMakeLists.txt once the nitrolane target exists.
include(GNUInstallDirs)

set(NL_APP_ID "io.github.nitrolane")
set(NL_HOMEPAGE_URL "https://github.com/nitrolane/nitrolane" CACHE STRING "the project's home page")
set(NL_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The data folder relative to the program, so an installed tree still finds its data after
# being moved (DESTDIR, a Flatpak's /app, an unpacked .deb). See src/platform/core/data_dir.h.
file(RELATIVE_PATH NL_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/nitrolane")
configure_file(${CMAKE_SOURCE_DIR}/cmake/install_dirs.h.in ${CMAKE_BINARY_DIR}/generated/install_dirs.h @ONLY)

set(NL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(NL_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS nitrolane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/nitrolane)
install(FILES ${NL_PACKAGING}/nitrolane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NL_PACKAGING}/${NL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The machine-readable copyright file (DEP-5) Debian's policy asks of every package: the
# same MIT ("Expat") licence as LICENSE, where packaging tools look for it.
install(FILES ${NL_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icons: the game's icon art drawn by the engine offscreen (EGL surfaceless) at build
# time, one PNG per hicolor size.
add_executable(nitrolane_icon ${CMAKE_SOURCE_DIR}/tools/icon/render_icon.cpp ${CMAKE_SOURCE_DIR}/tools/icon/icon_art.cpp)
target_compile_options(nitrolane_icon PRIVATE ${NL_WARNINGS})
target_link_libraries(nitrolane_icon PRIVATE ${NL_ALL} nl_game)
set_target_properties(nitrolane_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(NL_ICON_FILES)
foreach(size ${NL_ICON_SIZES})
  list(APPEND NL_ICON_FILES ${NL_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps/nitrolane.png)
  install(FILES ${NL_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps/nitrolane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${NL_ICON_FILES}
  # The sanitizer build's leak checker would count Mesa's driver threads' blocks.
  COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:nitrolane_icon>
          ${NL_PACKAGING_OUT}/icons/hicolor ${NL_ICON_SIZES}
  DEPENDS nitrolane_icon
  COMMENT "Rendering the game's icon at ${NL_ICON_SIZES} px")
add_custom_target(nl_icons ALL DEPENDS ${NL_ICON_FILES})

# The man page, from --help and --version, so it never disagrees with the program.
find_program(NL_HELP2MAN help2man)
if(NL_HELP2MAN)
  set(NL_MAN ${NL_PACKAGING_OUT}/nitrolane.6)
  add_custom_command(OUTPUT ${NL_MAN}.gz
    COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=detect_leaks=0 ${NL_HELP2MAN} --no-info --section=6
            "--name=an arcade highway driving game"
            --include=${NL_PACKAGING}/nitrolane.h2m --output=${NL_MAN} $<TARGET_FILE:nitrolane>
    COMMAND gzip -9nf ${NL_MAN}
    DEPENDS nitrolane ${NL_PACKAGING}/nitrolane.h2m
    COMMENT "Writing the man page from nitrolane --help")
  add_custom_target(nl_man ALL DEPENDS ${NL_MAN}.gz)
  install(FILES ${NL_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: no man page is built or installed (Debian: apt install help2man)")
endif()

# The Debian package: `cpack -G DEB` in the build folder. dpkg-shlibdeps works out the
# library dependencies from the binary; the font is the one thing it cannot see.
set(CPACK_PACKAGE_NAME nitrolane)
set(CPACK_PACKAGE_VENDOR "the nitrolane developers")
set(CPACK_PACKAGE_CONTACT "the nitrolane developers <nitrolane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade highway driving game")
set(CPACK_PACKAGE_DESCRIPTION "Race through night-time city traffic at full throttle: weave between lanes,\n\
burn nitro, beat the clock to the next city and spend your winnings on\n\
eighteen cars, upgrades and paint.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${NL_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and libepoxy open libGL and libEGL at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-dejavu, fontconfig, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

# Checks of what gets installed, in ./test.
if(NL_BUILD_TESTS)
  find_program(NL_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  find_program(NL_APPSTREAMCLI appstreamcli REQUIRED)
  add_test(NAME packaging.desktop_entry COMMAND ${NL_DESKTOP_FILE_VALIDATE} ${NL_PACKAGING}/nitrolane.desktop)
  add_test(NAME packaging.metainfo
           COMMAND ${NL_APPSTREAMCLI} validate --no-net --explain ${NL_PACKAGING}/${NL_APP_ID}.metainfo.xml)
  add_test(NAME packaging.metainfo_matches_the_tree
           COMMAND ${CMAKE_COMMAND} -DMETAINFO=${NL_PACKAGING}/${NL_APP_ID}.metainfo.xml -DVERSION=${PROJECT_VERSION}
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_metainfo.cmake)
  add_test(NAME packaging.installed_game_plays
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/installed_game.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR})
  add_test(NAME packaging.deb
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/deb_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # Both install from this build folder (cmake --install writes its manifest here): one at a time.
  set_tests_properties(packaging.installed_game_plays packaging.deb PROPERTIES TIMEOUT 600 RESOURCE_LOCK nl_install)
endif()
