# Writes the Debian copyright file of the packages (machine-readable format 1.0):
# the wallet's own files, the fonts it embeds, and the paragraphs of MuPDF, which is
# linked in statically, taken from Debian's libmupdf-dev with its paths under mupdf/.
# Every licence that /usr/share/common-licenses lacks is written out in full.
#
#   cmake -DSOURCE_DIR=... -DMUPDF_COPYRIGHT=... -DMUPDF_VERSION=... -DHUB_HOST=...
#         -DOUTPUT=... -P make_copyright.cmake

cmake_minimum_required(VERSION 3.25)

# Texts are handled line by line as CMake lists: semicolons are kept out of the way.
set(semicolon "<semicolon>")

function(read_lines file out)
  file(READ "${file}" text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# A licence text as the body of a License field: indented, empty lines as " .".
function(licence_body file first_line_pattern out)
  read_lines("${file}" lines)
  set(body "")
  set(started FALSE)
  if(first_line_pattern STREQUAL "")
    set(started TRUE)
  endif()
  foreach(line IN LISTS lines)
    if(NOT started)
      if(line MATCHES "${first_line_pattern}")
        set(started TRUE)
      else()
        continue()
      endif()
    endif()
    string(REGEX REPLACE "[ \t\r]+$" "" line "${line}")
    if(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  # No empty lines at the end.
  string(REGEX REPLACE "( \\.\n)+$" "" body "${body}")
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Qelt Wallet
Source: https://${HUB_HOST}/
Comment: MuPDF ${MUPDF_VERSION}, Debian's build, is linked statically into the
 application library with the standard PDF fonts and the CJK font of its
 built-in fonts; its paragraphs are those of Debian's mupdf package, with
 their paths under mupdf/.

Files: *
Copyright: Qelt Wallet developers
License: AGPL-3+

Files: assets/fonts/Outfit_*.ttf
Copyright: 2021 The Outfit Project Authors (https://github.com/Outfitio/Outfit-Fonts)
License: OFL-1.1

Files: assets/fonts/PlusJakartaSans_*.ttf
Copyright: 2020 The Plus Jakarta Sans Project Authors (https://github.com/tokotype/PlusJakartaSans)
License: OFL-1.1

Files: assets/fonts/JetBrainsMono_*.ttf
Copyright: 2020 The JetBrains Mono Project Authors (https://github.com/JetBrains/JetBrainsMono)
License: OFL-1.1

Files: assets/fonts/MaterialIcons-Regular.ttf
Copyright: Google Inc.
License: Apache-2.0

Files: assets/fonts/Roboto-*.ttf
Copyright: 2015 Google Inc.
License: Apache-2.0

")

# MuPDF's paragraphs: not its header, not its Debian packaging, and not the licence
# texts that are written below.
set(own_licences AGPL-3+ OFL-1.1 Apache-2.0)
if(EXISTS "${MUPDF_COPYRIGHT}")
  read_lines("${MUPDF_COPYRIGHT}" lines)
  list(APPEND lines "")
  set(paragraph "")
  set(paragraphs "")
  set(mupdf "")
  set(index 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*$")
      if(NOT paragraph STREQUAL "")
        math(EXPR index "${index} + 1")
        set(keep TRUE)
        if(index EQUAL 1 OR paragraph MATCHES "^Files: mupdf/debian/")
          set(keep FALSE)
        elseif(paragraph MATCHES "^License: ([^\n]+)")
          if(CMAKE_MATCH_1 IN_LIST own_licences)
            set(keep FALSE)
          endif()
        endif()
        if(keep)
          string(APPEND mupdf "\n${paragraph}")
        endif()
      endif()
      set(paragraph "")
      set(in_files FALSE)
      continue()
    endif()
    # Paths of the Files field (and its continuation lines) under mupdf/.
    if(line MATCHES "^Files:[ \t]*(.*)$")
      set(in_files TRUE)
      string(REGEX REPLACE "([^ \t]+)" "mupdf/\\1" patterns "${CMAKE_MATCH_1}")
      set(line "Files: ${patterns}")
    elseif(in_files AND line MATCHES "^[ \t]+([^ \t].*)$")
      string(REGEX REPLACE "([^ \t]+)" "mupdf/\\1" patterns "${CMAKE_MATCH_1}")
      set(line "       ${patterns}")
    else()
      set(in_files FALSE)
    endif()
    string(APPEND paragraph "${line}\n")
  endforeach()
  string(APPEND text "${mupdf}")
endif()

licence_body("${SOURCE_DIR}/LICENSE" "" agpl)
licence_body("${SOURCE_DIR}/assets/fonts/Outfit-OFL.txt" "^SIL OPEN FONT LICENSE" ofl)
string(APPEND text "
License: AGPL-3+
${agpl}

License: OFL-1.1
${ofl}

License: Apache-2.0
 On Debian systems, the complete text of the Apache License, Version 2.0 can be
 found in /usr/share/common-licenses/Apache-2.0.
")
string(REPLACE "${semicolon}" ";" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
