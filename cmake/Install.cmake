# SPDX-License-Identifier: MIT
# Install layout and the Debian package.
#
#   bin/quillmark                  a link to the program
#   bin/quillmark-print            a link to its text printer, a command of its own
#   libexec/quillmark/             the program and its text printer, side by side
#   share/quillmark/               samples, pointer images and skin
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1
#
# The program finds share/quillmark from its own folder by a relative path
# fixed here, so the same install works under any prefix and unpacked anywhere.

set(QUILLMARK_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillmark)
set(QUILLMARK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillmark)
set(QUILLMARK_APP_ID org.example.quillmark)

install(TARGETS quillmark DESTINATION ${QUILLMARK_PROGRAM_DIR})
install(CODE "
  file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
  file(CREATE_LINK ../${QUILLMARK_PROGRAM_DIR}/quillmark
       \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillmark SYMBOLIC)
  file(CREATE_LINK ../${QUILLMARK_PROGRAM_DIR}/quillmark-print
       \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillmark-print SYMBOLIC)")

install(DIRECTORY resources/Samples resources/x DESTINATION ${QUILLMARK_DATA_DIR})
install(FILES resources/HAND-M.CUR resources/drag.ico DESTINATION ${QUILLMARK_DATA_DIR})

install(FILES packaging/${QUILLMARK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${QUILLMARK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/quillmark.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages and the Debian changelog, compressed as Debian installs them
# (gzip -n: no name or time stamp, so the result is reproducible).
set(QUILLMARK_GZIPPED)
foreach(source IN ITEMS docs/quillmark.1 docs/quillmark-print.1 packaging/changelog.Debian)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gz/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gz
      COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/gz/${name}.gz
      DEPENDS ${source} VERBATIM)
    list(APPEND QUILLMARK_GZIPPED ${CMAKE_BINARY_DIR}/gz/${name}.gz)
    if(name MATCHES "\\.1$")
      install(FILES ${CMAKE_BINARY_DIR}/gz/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endif()
endforeach()
add_custom_target(quillmark_gzipped ALL DEPENDS ${QUILLMARK_GZIPPED})
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/gz/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmark)

# cpack -G DEB in the build folder makes quillmark_VERSION_ARCH.deb from what
# the build made: packing does not build every test program first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR Vellorin)
set(CPACK_PACKAGE_CONTACT "Vellorin <support@quillmark.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print many text files in one run")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quillmark.example.org/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Quillmark keeps an ordered list of text files in one window: pick them in a
file dialog, add every file of one extension from a folder tree, drag files
and folders onto the list, or load the bundled samples. Reorder the list,
choose a printer and a pause, and press Start Printing: each file is printed
in turn through CUPS, laid out as a plain text editor prints it, while a
progress bar shows which one is printing. The default printer is put back
when the run ends.]=])
# Libraries as dpkg-shlibdeps finds them, the Qt platform plugins to show a
# window, and the fonts that printed text is set in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-liberation2, fonts-freefont-ttf, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
