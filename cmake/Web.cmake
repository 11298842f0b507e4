# The browser build (emcmake): the same folders as the desktop, with the outside libraries taken
# from Debian's source packages (scripts/web-sources unpacks them into HUESTACK_DEBSRC) or from
# emscripten itself (GLFW, WebGL 2, OpenAL, fetch), and the header-only ones from Debian's -dev
# packages. The targets carry the desktop's names, so the folders' CMakeLists.txt stay as they are.

set(HUESTACK_DEBSRC "$ENV{HOME}/.cache/huestack/debsrc" CACHE PATH "Debian source packages unpacked by scripts/web-sources")
foreach(pkg imgui sqlite3-amalgamation mbedtls pcre2)
  if(NOT EXISTS ${HUESTACK_DEBSRC}/${pkg})
    message(FATAL_ERROR "web build: ${HUESTACK_DEBSRC}/${pkg} is missing; run scripts/web-sources")
  endif()
endforeach()

# emcc's JavaScript passes need Debian's acorn (node-acorn), which a Node.js installed from
# elsewhere does not look for.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# Threads for the SDK stand-ins' workers: WebAssembly threads (the page is served cross-origin
# isolated, scripts/web-serve).
add_compile_options(-pthread)
add_link_options(-pthread)
# The routines' symmetric transfer (an await_suspend that returns the next coroutine) needs
# WebAssembly tail calls.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only libraries from Debian's -dev packages, through a folder of their own so that
# nothing else of the host's /usr/include reaches the compiler.
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann spdlog fmt stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web build: /usr/include/${dir} is missing; run scripts/bootstrap")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${host_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_include})
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE ${host_include})
target_compile_definitions(spdlog::spdlog INTERFACE FMT_HEADER_ONLY SPDLOG_NO_TLS)
set(STB_INCLUDE_DIRS ${host_include}/stb)

# Dear ImGui with its GLFW and OpenGL 3 back ends (the latter speaks WebGL 2 here).
set(imgui_src ${HUESTACK_DEBSRC}/imgui)
add_library(hs_web_imgui STATIC
  ${imgui_src}/imgui.cpp ${imgui_src}/imgui_draw.cpp ${imgui_src}/imgui_tables.cpp ${imgui_src}/imgui_widgets.cpp
  ${imgui_src}/misc/cpp/imgui_stdlib.cpp
  ${imgui_src}/backends/imgui_impl_glfw.cpp ${imgui_src}/backends/imgui_impl_opengl3.cpp)
target_include_directories(hs_web_imgui SYSTEM PUBLIC ${imgui_src} ${imgui_src}/misc/cpp)
target_compile_options(hs_web_imgui PRIVATE -w -sUSE_GLFW=3)
target_link_options(hs_web_imgui INTERFACE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::IMGUI ALIAS hs_web_imgui)
add_library(glfw INTERFACE IMPORTED)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# SQLite in one file, made from Debian's source tree; no threads of its own, no extensions.
add_library(hs_web_sqlite STATIC ${HUESTACK_DEBSRC}/sqlite3-amalgamation/sqlite3.c)
target_include_directories(hs_web_sqlite SYSTEM PUBLIC ${HUESTACK_DEBSRC}/sqlite3-amalgamation)
target_compile_definitions(hs_web_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(hs_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS hs_web_sqlite)

# Mbed TLS with only what the store's crypto needs (cmake/web/mbedtls_config.h).
file(GLOB mbedtls_sources ${HUESTACK_DEBSRC}/mbedtls/library/*.c)
add_library(hs_web_mbedtls STATIC ${mbedtls_sources})
target_include_directories(hs_web_mbedtls SYSTEM PUBLIC ${HUESTACK_DEBSRC}/mbedtls/include)
target_include_directories(hs_web_mbedtls PRIVATE ${HUESTACK_DEBSRC}/mbedtls/library)
target_compile_definitions(hs_web_mbedtls PUBLIC MBEDTLS_CONFIG_FILE="${PROJECT_SOURCE_DIR}/cmake/web/mbedtls_config.h")
target_compile_options(hs_web_mbedtls PRIVATE -w)
add_library(OpenSSL::Crypto ALIAS hs_web_mbedtls)

# PCRE2's 8-bit library with Unicode, without JIT, from its generic configuration.
set(pcre2_src ${HUESTACK_DEBSRC}/pcre2/src)
set(pcre2_gen ${CMAKE_BINARY_DIR}/pcre2)
file(MAKE_DIRECTORY ${pcre2_gen})
configure_file(${pcre2_src}/config.h.generic ${pcre2_gen}/config.h COPYONLY)
configure_file(${pcre2_src}/pcre2.h.generic ${pcre2_gen}/pcre2.h COPYONLY)
configure_file(${pcre2_src}/pcre2_chartables.c.dist ${pcre2_gen}/pcre2_chartables.c COPYONLY)
set(pcre2_sources ${pcre2_gen}/pcre2_chartables.c)
foreach(part auto_possess compile config context convert dfa_match error extuni find_bracket jit_compile
             maketables match match_data newline ord2utf pattern_info script_run serialize string_utils
             study substitute substring tables ucd valid_utf xclass)
  list(APPEND pcre2_sources ${pcre2_src}/pcre2_${part}.c)
endforeach()
add_library(hs_web_pcre2 STATIC ${pcre2_sources})
target_include_directories(hs_web_pcre2 SYSTEM PUBLIC ${pcre2_gen} PRIVATE ${pcre2_src})
target_compile_definitions(hs_web_pcre2 PRIVATE HAVE_CONFIG_H PCRE2_CODE_UNIT_WIDTH=8 SUPPORT_UNICODE)
target_compile_options(hs_web_pcre2 PRIVATE -w)
add_library(PkgConfig::PCRE2 ALIAS hs_web_pcre2)

# HTTP goes through the browser's fetch.
add_library(CURL::libcurl INTERFACE IMPORTED)
target_link_options(CURL::libcurl INTERFACE -sFETCH=1)

add_library(hs_web_openal INTERFACE IMPORTED)
target_link_options(hs_web_openal INTERFACE -lopenal)
