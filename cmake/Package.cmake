# The Debian package. `cpack -G DEB` in a build folder (a Release build, see
# scripts/package) makes tetrapane_VERSION_ARCH.deb with the program laid out
# as a system package under /usr:
#
#   bin/tetrapane                          the executable
#   share/tetrapane/ini-en.html            the start page (platform/Paths finds it)
#   share/applications/tetrapane.desktop   Exec=tetrapane, from the search path
#   share/icons/hicolor/*/apps/tetrapane.png
#   share/man/man1/tetrapane.1.gz
#   share/doc/tetrapane/copyright, changelog.gz
#
# These rules belong to the component "system", which a plain
# `cmake --install` leaves out: that one lays out the portable folder.

# What `tetrapane --version` prints; the package test checks that they agree.
set(TETRAPANE_PACKAGE_VERSION 6.0)
set(system_rule COMPONENT system EXCLUDE_FROM_ALL)
set(staged ${PROJECT_BINARY_DIR}/package-files)

install(TARGETS tetrapane RUNTIME DESTINATION bin ${system_rule})
install(FILES ${PROJECT_SOURCE_DIR}/resources/data/ini-en.html
        DESTINATION share/tetrapane ${system_rule})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION share/icons ${system_rule})

set(EXEC tetrapane)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/tetrapane.desktop.in
               ${staged}/tetrapane.desktop @ONLY)
install(FILES ${staged}/tetrapane.desktop DESTINATION share/applications ${system_rule})

# Debian wants the manual and the changelog compressed the reproducible way
# (gzip -9n: no name, no time stamp in the header).
set(compressed)
foreach(pair "man/tetrapane.1|tetrapane.1.gz" "package/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${staged}/${target}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/resources/${source}
            ${staged}/${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/${source}
    VERBATIM)
  list(APPEND compressed ${staged}/${target})
endforeach()
add_custom_target(tetrapane_package_files ALL DEPENDS ${compressed})
install(FILES ${staged}/tetrapane.1.gz DESTINATION share/man/man1 ${system_rule})
install(FILES ${staged}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/package/copyright
        DESTINATION share/doc/tetrapane ${system_rule})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tetrapane)
set(CPACK_PACKAGE_VERSION ${TETRAPANE_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "Zeredezu Tetrapane developers <tetrapane@zeredezu.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web browser with four live pages in one window")
set(CPACK_PACKAGE_DESCRIPTION
    "Zeredezu Tetrapane shows four web pages side by side, in a two-by-two grid of
browser panes built on WebKitGTK, each with its own address box, buttons and
status strip. Detached windows, favorites, a popup blocker and one search
sent to four engines at once come with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL system)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the libraries the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
