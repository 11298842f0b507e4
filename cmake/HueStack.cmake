# Helpers that keep each folder's CMakeLists.txt to a line or two. A missing folder, source or
# target stops the configure step with its name: nothing is skipped quietly.
#
#   hs_folder_library  one static library per src/ folder (src/platform/scene -> platform_scene)
#   hs_program         an executable: the game and the command-line tools (huestack-levels ...)
#   hs_folder_test     one test program per tests/ folder
#   hs_benchmark       one Google Benchmark program
#   hs_add_folders     add_subdirectory for a list of folders, failing on one not listed

# hs_folder_library(<target> [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [EXCLUDE <files>...]
#                   [DESKTOP <files>...] [WEB <files>...])
# The folder's .cpp files, less EXCLUDE (the sources of a program kept in the same folder). Files
# listed under DESKTOP are left out of the browser build, those under WEB out of the desktop
# build (the two sides of one header). A folder of headers only is an INTERFACE library; a folder
# with neither fails.
function(hs_folder_library target)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;EXCLUDE;DESKTOP;WEB" ${ARGN})
  if(HUESTACK_WEB)
    list(APPEND A_EXCLUDE ${A_DESKTOP})
  else()
    list(APPEND A_EXCLUDE ${A_WEB})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded ${A_EXCLUDE})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
      message(FATAL_ERROR "${target}: EXCLUDE names ${excluded}, which is not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  elseif(headers)
    add_library(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  else()
    message(FATAL_ERROR "${target}: ${CMAKE_CURRENT_SOURCE_DIR} holds no .cpp or .h file")
  endif()
endfunction()

# hs_program(<target> SOURCES <files>... DEPS <targets>...): an executable of the listed files
# (relative to the folder), linked with the folder libraries it runs.
function(hs_program target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "${target}: no SOURCES given")
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
endfunction()

# hs_folder_test(<target> DEPS <targets>...): one test program from the folder's .cpp files,
# each test registered with CTest. A test folder without a test fails.
function(hs_folder_test target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${target}: ${CMAKE_CURRENT_SOURCE_DIR} holds no test source")
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${A_DEPS} test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "HUESTACK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# hs_benchmark(<target> SOURCES <files> DEPS <targets>...)
function(hs_benchmark target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# hs_add_folders(<root> <folders>...): add_subdirectory for each folder, and fail on any folder
# under <root> that holds .cpp files but is not listed, so a new folder cannot be forgotten.
# Folders named tools/ belong to the folder above them; SKIP names others that are not built here.
function(hs_add_folders root)
  cmake_parse_arguments(A "" "" "FOLDERS;SKIP" ${ARGN})
  foreach(dir ${A_FOLDERS})
    add_subdirectory(${dir})
  endforeach()
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.cpp)
  foreach(source ${all_sources})
    get_filename_component(dir ${source} DIRECTORY)
    string(REGEX REPLACE "(^|/)tools(/.*)?$" "" dir "${dir}")
    if(dir STREQUAL "" OR dir IN_LIST A_FOLDERS OR dir IN_LIST A_SKIP)
      continue()
    endif()
    set(covered FALSE)
    foreach(skip ${A_SKIP})
      if(dir MATCHES "^${skip}/")
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      message(FATAL_ERROR "${root}/${dir} holds ${source} but is not in the folder list of ${root}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()
