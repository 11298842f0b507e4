# Checks of the browser build that run under Node.js (scripts/test): the crypto against the
# values the desktop wrote. Node's fetch cannot start emscripten's asynchronous compilation.
add_executable(web_crypto_check ${PROJECT_SOURCE_DIR}/tests/platform/crypto/web/SameBytesAsDesktop.cpp)
target_include_directories(web_crypto_check PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(web_crypto_check PRIVATE platform_crypto nlohmann_json::nlohmann_json)
target_link_options(web_crypto_check PRIVATE -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/tests/platform/crypto/desktop_values.json@/desktop_values.json")
set_property(TARGET web_crypto_check APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/crypto/desktop_values.json)
