# The page: huestack.js and huestack.wasm with the assets and the screens' font packed in
# huestack.data, and index.html from web/ beside them.
hs_program(huestack SOURCES WebMain.cpp DEPS app platform_window)
set_target_properties(huestack PROPERTIES SUFFIX ".js")
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${font})
  message(FATAL_ERROR "web build: ${font} is missing; run scripts/bootstrap (fonts-dejavu-core)")
endif()
# The font cut to the glyphs the screens' atlas takes (GLYPHS in Fonts.cpp, read from there so
# that the two cannot part): 15 KB instead of 709 KB, drawn alike.
find_program(PYFTSUBSET pyftsubset)
if(NOT PYFTSUBSET)
  message(FATAL_ERROR "web build: pyftsubset is missing; run scripts/bootstrap (fonttools)")
endif()
set(fonts_source ${PROJECT_SOURCE_DIR}/src/platform/gui/Fonts.cpp)
file(STRINGS ${fonts_source} glyph_line REGEX "ImWchar GLYPHS\\[\\] = ")
string(REGEX MATCHALL "0x[0-9A-Fa-f]+" glyph_bounds "${glyph_line}")
list(LENGTH glyph_bounds glyph_count)
math(EXPR glyph_odd "${glyph_count} % 2")
if(glyph_count LESS 2 OR glyph_odd)
  message(FATAL_ERROR "web build: ${fonts_source}: GLYPHS is not a list of first, last pairs in hex ending in 0")
endif()
set(unicodes "")
while(glyph_bounds)
  list(POP_FRONT glyph_bounds first last)
  string(SUBSTRING ${first} 2 -1 first)
  string(SUBSTRING ${last} 2 -1 last)
  list(APPEND unicodes "U+${first}-${last}")
endwhile()
string(JOIN "," unicodes ${unicodes})
set(font_cut ${CMAKE_CURRENT_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${font_cut}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/font
  COMMAND ${PYFTSUBSET} ${font} --unicodes=${unicodes} --no-hinting --layout-features= --output-file=${font_cut}
  DEPENDS ${font} ${fonts_source}
  COMMENT "Cutting the screens' font to the glyphs they draw")
add_custom_target(huestack_font DEPENDS ${font_cut})
add_dependencies(huestack huestack_font)
set_property(TARGET huestack APPEND PROPERTY LINK_DEPENDS ${font_cut})
target_link_options(huestack PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_huestack_command,_huestack_start,_huestack_frame_ms
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font_cut}@${font}")
set_property(TARGET huestack APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html
             ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest)
add_custom_command(TARGET huestack POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=$<TARGET_FILE_DIR:huestack>
          -P ${PROJECT_SOURCE_DIR}/cmake/WebFinish.cmake)
