# Installed layout and the Debian packages (built by scripts/package):
#   qelt-wallet   the wallet, qelt-verify, the application library, desktop integration
#   qelt-devnet   the development node
# each with its debug information in a -dbgsym package.
#
# Included before the targets: the build settings below apply to every one of them.

include(GNUInstallDirs)

# ---- reproducible binaries --------------------------------------------------------
# No checkout or build folder in the debug information, the assertion texts or the
# macros: two clones in different folders build the same bytes. (rcc takes the resources'
# time from SOURCE_DATE_EPOCH, which scripts/package sets for every build step.)
add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=build"
                    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
# Build-tree RUNPATHs relative to the binary, never the build folder's name; installed
# programs find the private library beside them.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
# The private library folder of the multiarch layout (/usr/lib/x86_64-linux-gnu/qelt-wallet):
# a folder of its own, outside the linker's search path, where no ldconfig call is needed.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(QELT_INSTALL_PRIVATE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/qelt-wallet")
else()
  set(QELT_INSTALL_PRIVATE_LIBDIR "lib/qelt-wallet")
endif()
set(QELT_INSTALL_RPATH "$ORIGIN/../${QELT_INSTALL_PRIVATE_LIBDIR}")

# MuPDF's built-in fonts for text that a PDF does not embed: the 14 standard PDF fonts and
# the CJK font (without it MuPDF reads CJK text of such PDFs wrongly) are kept; the Noto
# fallbacks of other scripts (13.6 MB) and the SIL fonts of EPUB layout are left out
# unless asked for. Text that would need them renders as missing glyphs; its characters
# are still read from the page.
option(QELT_MUPDF_ALL_FONTS "Link all of MuPDF's built-in fonts (with the Noto fallbacks)" OFF)

# Every binary that links `target` (MuPDF as a static library) gets the left-out fonts
# as absolute symbols at 0: their archive members are not linked, and MuPDF's look-ups
# find no data, as in MuPDF's own builds without them.
function(qelt_trim_mupdf_fonts target library_dirs)
  if(QELT_MUPDF_ALL_FONTS)
    return()
  endif()
  find_library(QELT_MUPDF_ARCHIVE NAMES libmupdf.a HINTS ${library_dirs} NO_CACHE)
  if(NOT QELT_MUPDF_ARCHIVE)
    return()
  endif()
  execute_process(COMMAND "${CMAKE_NM}" -g --defined-only "${QELT_MUPDF_ARCHIVE}"
                  OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCHALL "_binary_resources_fonts_(noto|droid|sil)_[A-Za-z0-9_]+_(start|end)"
         symbols "${symbols}")
  list(REMOVE_DUPLICATES symbols)
  list(SORT symbols)
  set(script "")
  foreach(symbol IN LISTS symbols)
    string(APPEND script "--defsym=${symbol}=0\n")
  endforeach()
  set(file "${PROJECT_BINARY_DIR}/mupdf_left_out_fonts.ld")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${script}" @ONLY)
  # -Wl, hands the response file to the linker; the compiler driver would expand it itself.
  target_link_options(${target} INTERFACE "-Wl,@${file}")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS "${file}")
endfunction()

# ---- files of the desktop -----------------------------------------------------------
set(QELT_APP_ID "example.norvale.QeltWallet" CACHE STRING "Reverse-DNS id of the desktop application")
set(QELT_APP_RELEASE_DATE "2027-01-03" CACHE STRING "Date of the release QELT_APP_VERSION (metainfo, changelog)")
set(QELT_PACKAGE_MAINTAINER "Qelt Wallet developers <packages@norvale.example>"
    CACHE STRING "Maintainer field of the Debian packages")

function(qelt_install_packaging_files)
  set(src "${PROJECT_SOURCE_DIR}/packaging")
  set(out "${PROJECT_BINARY_DIR}/packaging")
  set(share "${CMAKE_INSTALL_DATAROOTDIR}")
  file(MAKE_DIRECTORY "${out}")

  configure_file("${src}/qelt-wallet.desktop.in" "${out}/${QELT_APP_ID}.desktop" @ONLY)
  configure_file("${src}/qelt-wallet.metainfo.xml.in" "${out}/${QELT_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${out}/${QELT_APP_ID}.desktop" DESTINATION "${share}/applications" COMPONENT wallet)
  install(FILES "${out}/${QELT_APP_ID}.metainfo.xml" DESTINATION "${share}/metainfo" COMPONENT wallet)
  foreach(size 16 22 24 32 48 64 128 256 512)
    install(FILES "${src}/icons/${size}.png" DESTINATION "${share}/icons/hicolor/${size}x${size}/apps"
            RENAME "${QELT_APP_ID}.png" COMPONENT wallet)
  endforeach()
  install(FILES "${src}/icons/scalable.svg" DESTINATION "${share}/icons/hicolor/scalable/apps"
          RENAME "${QELT_APP_ID}.svg" COMPONENT wallet)

  # Man pages and changelogs, compressed without names or times (gzip -n).
  set(compressed "")
  macro(qelt_gzip input output)
    add_custom_command(OUTPUT "${output}"
      COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh "${input}" "${output}"
      DEPENDS "${input}" VERBATIM)
    list(APPEND compressed "${output}")
  endmacro()
  foreach(page qelt-wallet qelt-verify qelt-devnet)
    configure_file("${src}/man/${page}.1" "${out}/${page}.1" @ONLY)
    qelt_gzip("${out}/${page}.1" "${out}/${page}.1.gz")
  endforeach()
  install(FILES "${out}/qelt-wallet.1.gz" "${out}/qelt-verify.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          COMPONENT wallet)
  install(FILES "${out}/qelt-devnet.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT devnet)

  # The copyright file: ours, the fonts' and the statically linked MuPDF's, with every
  # licence text Debian's common-licenses lacks.
  execute_process(COMMAND dpkg-query -W -f=\${Version} libmupdf-dev
                  OUTPUT_VARIABLE mupdf_version ERROR_QUIET)
  set(QELT_MUPDF_COPYRIGHT "/usr/share/doc/libmupdf-dev/copyright")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                          -DMUPDF_COPYRIGHT=${QELT_MUPDF_COPYRIGHT} -DMUPDF_VERSION=${mupdf_version}
                          -DHUB_HOST=${QELT_HUB_HOST}
                          -DOUTPUT=${out}/copyright -P "${src}/make_copyright.cmake"
                  RESULT_VARIABLE copyright_result)
  if(NOT copyright_result EQUAL 0)
    message(FATAL_ERROR "packaging: the copyright file could not be written")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${src}/make_copyright.cmake" "${PROJECT_SOURCE_DIR}/LICENSE")

  execute_process(COMMAND date -u -R -d "${QELT_APP_RELEASE_DATE}"
                  OUTPUT_VARIABLE QELT_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(package qelt-wallet qelt-devnet)
    set(QELT_PACKAGE_NAME "${package}")
    configure_file("${src}/changelog.Debian.in" "${out}/${package}/changelog.Debian" @ONLY)
    qelt_gzip("${out}/${package}/changelog.Debian" "${out}/${package}/changelog.Debian.gz")
    string(REPLACE "qelt-" "" component "${package}")
    install(FILES "${out}/copyright" "${out}/${package}/changelog.Debian.gz"
            DESTINATION "${share}/doc/${package}" COMPONENT ${component})
  endforeach()
  add_custom_target(qelt_packaging_files ALL DEPENDS ${compressed})
endfunction()
qelt_install_packaging_files()

# ---- CPack: the .deb files --------------------------------------------------------
# Made by packaging/make_debs.cmake (scripts/package, and the package tests).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "qelt-wallet")
set(CPACK_PACKAGE_VENDOR "norvale")
set(CPACK_PACKAGE_VERSION "${QELT_APP_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QELT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Unstripped into CPack: it moves the debug information into the -dbgsym packages and strips.
set(CPACK_STRIP_FILES OFF)
# A fixed number of xz threads: the compressed bytes must not depend on the machine.
set(CPACK_THREADS 4)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL wallet devnet)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QELT_APP_BUILD}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QELT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${QELT_HUB_HOST}/")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

set(CPACK_DEBIAN_WALLET_PACKAGE_NAME "qelt-wallet")
set(CPACK_DEBIAN_WALLET_PACKAGE_SECTION "utils")
# QtQuick's QML modules are plugins that dpkg-shlibdeps cannot see from the binaries, and
# Tesseract is loaded when a photo or scan is first read (core/verify/ocr.cpp), with its
# English data.
set(CPACK_DEBIAN_WALLET_PACKAGE_DEPENDS
    "libtesseract5, tesseract-ocr-eng, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtquick-shapes, qml6-module-qt5compat-graphicaleffects, qml6-module-qtqml-models, qml6-module-qtquick-dialogs, qt6-qpa-plugins")
# A Secret Service for the keychain; the native platform plugin of Wayland sessions.
set(CPACK_DEBIAN_WALLET_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, qt6-wayland")
# (CPack indents the lines of the long description and turns the empty one into " .".)
set(CPACK_COMPONENT_WALLET_DESCRIPTION
"desktop wallet of the norvale network
Qelt Wallet holds one norvale account whose recovery phrase stays in the
desktop's keychain. It sends and receives Qelt and tokens, signs pages of
letters, certificates and invoices with a printed QR stamp, checks such pages
from PDFs, photos and scans, registers a digital identity, issues tokens and
NFTs, holds payments in escrow and signs the requests of decentralised
applications connected over WalletConnect.

The package also holds qelt-verify, which checks signed pages from the
command line.")

set(CPACK_DEBIAN_DEVNET_PACKAGE_NAME "qelt-devnet")
set(CPACK_DEBIAN_DEVNET_PACKAGE_SECTION "devel")
set(CPACK_COMPONENT_DEVNET_DESCRIPTION
"local node of the norvale network for development
qelt-devnet is a single-process node of the norvale network: the REST
gateway of a Cosmos SDK node with the network's identity, attest and assets
modules and the escrow contract, making blocks on a timer. It serves on the
loopback interface only, for development, demonstrations and tests of Qelt
Wallet.")

include(CPack)
