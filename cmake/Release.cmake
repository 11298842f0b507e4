# The desktop Release build is the one players run: its code is laid out to stay small in memory.
# Almost every page of the executable's code is resident at rest (the kernel maps 64 KB around
# each fault, and start-up reaches functions all over the file), so what pays is less code:
#   link-time optimisation: inlines across files and drops what no caller reaches
#   --gc-sections over function and data sections: drops the rest that nothing references
#   -O2 rather than CMake's -O3: a sixth less code, the frames and the solver as fast
#   -Os for the code that runs once at start or on a player's tap (hs_release_optimise)
# The test (Debug, sanitizers), fuzz (clang, RelWithDebInfo) and browser builds keep their flags.
option(HUESTACK_LTO "Link-time optimisation in the desktop Release build" ON)

set(hs_release_tuned OFF)
if(NOT (HUESTACK_WEB OR HUESTACK_FUZZ OR HUESTACK_SANITIZE) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(hs_release_tuned ON)
  # After CMake's own -O3 on the command line, so this -O2 is the one that counts. The link step
  # gets the code generation flags too: with link-time optimisation it is where the code is made.
  set(release_code -O2 -ffunction-sections -fdata-sections)
  add_compile_options("$<$<CONFIG:Release>:${release_code}>")
  add_link_options("$<$<CONFIG:Release>:${release_code};-Wl,--gc-sections>")

  if(HUESTACK_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release")
    include(CheckIPOSupported)
    check_ipo_supported(RESULT lto_supported OUTPUT lto_output LANGUAGES C CXX)
    if(lto_supported)
      set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    else()
      message(WARNING "Release build without link-time optimisation: ${lto_output}")
    endif()
  endif()
endif()

# hs_release_optimise(<-Os|-O3> <targets>...): that level for those libraries in Release, after
# the -O2 above. Called once src/ is added, so every name must be a target.
function(hs_release_optimise level)
  if(NOT hs_release_tuned)
    return()
  endif()
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "hs_release_optimise: no target ${target}")
    endif()
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:${level}>)
  endforeach()
endfunction()
