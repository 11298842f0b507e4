# The page: huestack.js and huestack.wasm with the assets and the screens' font packed in
# huestack.data, and index.html from web/ beside them.
hs_program(huestack SOURCES WebMain.cpp DEPS app platform_window)
set_target_properties(huestack PROPERTIES SUFFIX ".js")
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${font})
  message(FATAL_ERROR "web build: ${font} is missing; run scripts/bootstrap (fonts-dejavu-core)")
endif()
target_link_options(huestack PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_huestack_command,_huestack_start,_huestack_frame_ms
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET huestack APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
add_custom_command(TARGET huestack POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html $<TARGET_FILE_DIR:huestack>/index.html)
