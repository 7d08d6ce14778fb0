# Installation in Debian's layout and the .deb made by CPack (scripts/package).
#
#   /usr/lib/tavrikdesk/TavrikDesk          the program
#   /usr/lib/tavrikdesk/DBConfig.ini        -> /etc/tavrikdesk/DBConfig.ini (the program reads
#                                           its settings beside its executable)
#   /usr/bin/tavrikdesk                     -> ../lib/tavrikdesk/TavrikDesk
#   /usr/bin/tavrikdesk-config              the settings tool
#   /etc/tavrikdesk/DBConfig.ini            the settings, a conffile an upgrade keeps
#   /usr/share/tavrikdesk/*.sql             the schema scripts
#   desktop entry, icons, AppStream metadata, manual pages, copyright, changelog

set(_pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_out})
set(TAVRIK_PACKAGE_MAINTAINER "TavrikDesk developers <tavrikdesk@hospital.example>"
    CACHE STRING "Maintainer named in the package and its changelog")
set(TAVRIK_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the package (the -N after the version)")
# The release's date, set with the version: the changelog wants it one way, AppStream another.
set(TAVRIK_PACKAGE_DATE "Sun, 13 Dec 2026 12:00:00 +0000"
    CACHE STRING "Date of the package's changelog entry (RFC 5322)")
set(TAVRIK_RELEASE_DATE "2026-12-13" CACHE STRING "Date of the release (ISO 8601), for AppStream")

# Builds the bitmap icons from the SVG; only the package needs it.
add_executable(tavrikdesk-icon EXCLUDE_FROM_ALL tools/tavrikdesk-icon.cpp)
target_link_libraries(tavrikdesk-icon PRIVATE Qt6::Gui Qt6::Svg)
tavrik_warnings(tavrikdesk-icon)

set(_icon_sizes 16 24 32 48 64 128 256)
set(_icon_pngs)
foreach(size ${_icon_sizes})
    set(png ${_out}/icons/${size}x${size}/tavrikdesk.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
        COMMAND tavrikdesk-icon ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/app.svg ${png} ${size}
        DEPENDS tavrikdesk-icon ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/app.svg
        COMMENT "Icon ${size}x${size}" VERBATIM)
    list(APPEND _icon_pngs ${png})
endforeach()

# The settings file the package ships: the program's own defaults, written by the tool.
set(_conffile ${_out}/DBConfig.ini)
add_custom_command(OUTPUT ${_conffile}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_conffile}
    COMMAND tavrikdesk-config --file ${_conffile} set --server ${TAVRIK_DEFAULT_DB_SERVER}
    DEPENDS tavrikdesk-config VERBATIM)

# Manual pages and the changelog compressed without a time stamp, as Debian wants them.
configure_file(${_pkg}/changelog.in ${_out}/changelog @ONLY)
configure_file(${_pkg}/copyright.in ${_out}/copyright @ONLY)
configure_file(${_pkg}/tavrikdesk.metainfo.xml.in ${_out}/tavrikdesk.metainfo.xml @ONLY)
set(_gzipped)
foreach(pair "tavrikdesk.1;${_pkg}/tavrikdesk.1" "tavrikdesk-config.1;${_pkg}/tavrikdesk-config.1"
        "changelog.Debian;${_out}/changelog")
    list(GET pair 0 name)
    list(GET pair 1 source)
    add_custom_command(OUTPUT ${_out}/${name}.gz
        COMMAND gzip -9n -c ${source} > ${_out}/${name}.gz
        DEPENDS ${source})
    list(APPEND _gzipped ${_out}/${name}.gz)
endforeach()

# Links as the package holds them: relative inside /usr, absolute into /etc.
file(CREATE_LINK ../lib/tavrikdesk/TavrikDesk ${_out}/tavrikdesk SYMBOLIC)
file(CREATE_LINK /etc/tavrikdesk/DBConfig.ini ${_out}/DBConfig.ini.link SYMBOLIC)

# Part of every build only where the package is made (scripts/package builds without tests).
set(_package_files_all ALL)
if(TAVRIK_TESTS)
    set(_package_files_all)
endif()
add_custom_target(package-files ${_package_files_all} DEPENDS ${_icon_pngs} ${_conffile} ${_gzipped})

install(TARGETS TavrikDesk RUNTIME DESTINATION lib/tavrikdesk)
install(FILES ${_out}/DBConfig.ini.link DESTINATION lib/tavrikdesk RENAME DBConfig.ini)
install(TARGETS tavrikdesk-config RUNTIME DESTINATION bin)
install(FILES ${_out}/tavrikdesk DESTINATION bin)
install(FILES ${_conffile} DESTINATION /etc/tavrikdesk)
install(FILES schema/tavrik.sql schema/indexes.sql schema/account.sql DESTINATION share/tavrikdesk)
install(FILES ${_pkg}/tavrikdesk.desktop DESTINATION share/applications)
install(FILES ${_out}/tavrikdesk.metainfo.xml DESTINATION share/metainfo)
install(FILES resources/icons/app.svg DESTINATION share/icons/hicolor/scalable/apps
    RENAME tavrikdesk.svg)
foreach(size ${_icon_sizes})
    install(FILES ${_out}/icons/${size}x${size}/tavrikdesk.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_out}/tavrikdesk.1.gz ${_out}/tavrikdesk-config.1.gz DESTINATION share/man/man1)
install(FILES ${_out}/copyright ${_out}/changelog.Debian.gz DESTINATION share/doc/tavrikdesk)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrikdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/cpack)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "${TAVRIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAVRIK_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis, then the long description; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "hospital incident and risk reporting client
TavrikDesk is the desktop client of a hospital's incident and risk reporting:
staff write risk reports, a department's risk person keeps the department's
risk topics and likelihood bands and looks at its risk matrix, and risk
managers assign the risk persons. Every record lives in one MySQL or MariaDB
database; the user interface is Thai.

The package also holds tavrikdesk-config, which writes the connection
settings for a roll-out, and the database scripts for a new site.")
# The libraries the program links come from dpkg-shlibdeps; what it loads at run time without
# linking is named here: the window system's platform plugin, and Thai glyphs for the texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-thai-tlwg")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_pkg}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
