# What `cmake --install` puts where, and the Debian package CPack builds from it.
include(GNUInstallDirs)

add_subdirectory(${CMAKE_SOURCE_DIR}/tools/app-icons ${CMAKE_BINARY_DIR}/tools/app-icons)

# The core's library is private to the application: it lives in lib/<multiarch>/pelmoset (off the linker's
# search path, so no ldconfig) and the binary finds it from its own place, so the tree can be moved as a whole.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(PELMOSET_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/pelmoset)
else()
  set(PELMOSET_PRIVATE_LIBDIR lib/pelmoset)
endif()
set_target_properties(pelmoset PROPERTIES INSTALL_RPATH "$ORIGIN/../${PELMOSET_PRIVATE_LIBDIR}")
install(TARGETS pelmoset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS client_core_shared LIBRARY DESTINATION ${PELMOSET_PRIVATE_LIBDIR} NAMELINK_SKIP)
get_target_property(_app_type pelmoset_app TYPE)
if(_app_type STREQUAL "SHARED_LIBRARY")
  install(TARGETS pelmoset_app LIBRARY DESTINATION ${PELMOSET_PRIVATE_LIBDIR} NAMELINK_SKIP)
endif()

set(_resources ${CMAKE_SOURCE_DIR}/apps/desktop/resources)
install(FILES ${_resources}/pelmoset.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_resources}/app.pelmoset.Pelmoset.metainfo.xml
               ${CMAKE_BINARY_DIR}/generated/app.pelmoset.Pelmoset.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/app.pelmoset.Pelmoset.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PELMOSET_ICON_THEME_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian wants the copyright and a compressed changelog in the package's documentation folder.
set(_changelog ${CMAKE_BINARY_DIR}/generated/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
                   COMMAND gzip -9n -c ${_resources}/package/changelog > ${_changelog}
                   DEPENDS ${_resources}/package/changelog)
set(_manual ${CMAKE_BINARY_DIR}/generated/pelmoset.1.gz)
add_custom_command(OUTPUT ${_manual}
                   COMMAND gzip -9n -c ${_resources}/package/pelmoset.1 > ${_manual}
                   DEPENDS ${_resources}/package/pelmoset.1)
add_custom_target(pelmoset_changelog ALL DEPENDS ${_changelog} ${_manual})
install(FILES ${_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_resources}/package/copyright ${_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmoset)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmoset)
set(CPACK_PACKAGE_VERSION ${PELMOSET_VERSION})
set(CPACK_PACKAGE_CONTACT "pelmoset <packages@pelmoset.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meeting recorder and notes")
set(CPACK_PACKAGE_DESCRIPTION
    "Records a meeting's two channels, the microphone and the meeting application's\n\
sound, streams them to the service for live transcription, and keeps notes, the\n\
AI note, transcripts, reminders and lists in a local store that syncs in the\n\
background.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/libs/client-core ${CMAKE_BINARY_DIR}/apps/desktop)
# Qt loads its platform plugins at run time; the tray needs a StatusNotifierItem host, which the desktop brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pipewire, wireplumber, gnome-keyring | keepassxc, fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
