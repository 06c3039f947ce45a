# doc/rivuk/copyright in Debian's machine-readable format: our code under the MIT (Expat)
# licence, and the glyphs rendered from fonts-pc's Px_IBM_CGA.ttf under CC BY-SA 4.0. That
# licence's text is taken from fonts-pc's own copyright file where it is installed (it is
# installed wherever the glyphs can be built); NOTICE says in prose which part is whose.
file(READ ${RIVUK_ROOT}/LICENSE licence)
set(font_copyright /usr/share/doc/fonts-pc/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RIVUK_ROOT}/LICENSE)

# A text as the lines of a copyright field: each line indented, an empty one as " .".
function(rivuk_copyright_field text out)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")  # runs of empty lines
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The MIT terms without their title and copyright line, which the Files paragraph gives.
string(REGEX REPLACE "^MIT License[ \n]*Copyright[^\n]*\n[ \n]*" "" expat "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(holders "${CMAKE_MATCH_1}")
rivuk_copyright_field("${expat}" expat)

set(cc_by_sa " Creative Commons Attribution-ShareAlike 4.0 International,\n"
             " https://creativecommons.org/licenses/by-sa/4.0/legalcode")
string(CONCAT cc_by_sa ${cc_by_sa})
if(EXISTS ${font_copyright})
  file(READ ${font_copyright} font_terms)
  if(font_terms MATCHES "\nLicense: CC-BY-SA-4.0[^\n]*\n(( [^\n]*\n)+)")
    string(REGEX REPLACE "\n$" "" cc_by_sa "${CMAKE_MATCH_1}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_copyright})
endif()

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: RIVUK
Comment: NOTICE, beside this file, says which part is whose and where it is used.

Files: *
Copyright: ${holders}
License: Expat
Comment: The MIT (Expat) licence, as LICENSE beside this file gives it.

Files: platform/render/glyph_table.cpp
Copyright: 2015-2016 VileR
License: CC-BY-SA-4.0
Comment: The 8 x 8 glyphs built into rivuk, rivuk-window.so and rivuk-screenshot, with which
 the lettering of the title picture and its icons is drawn too: Px_IBM_CGA.ttf of the
 Ultimate Oldschool PC Font Pack (https://int10h.org/oldschool-pc-fonts/), as Debian's
 fonts-pc ships it, rendered at build time with FreeType at 8 pixels, in one colour, into a
 table of 256 bitmaps of 8 x 8 pixels (an adaptation of the font, under the same licence).

License: Expat
${expat}

License: CC-BY-SA-4.0
${cc_by_sa}
")
