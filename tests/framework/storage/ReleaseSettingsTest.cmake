# A release configuration refuses to configure without its own secure-store settings, and takes
# the ones it is given. Run as: cmake -DSOURCE=<repository> -DWORK=<scratch folder> -P <this file>

set(good_key "-DHUESTACK_SECURE_KEY_PHRASE=0123456789abcdef0123456789abcdef")
set(good_name "-DHUESTACK_SECURE_KEY_NAME_PHRASE=fedcba9876543210fedcba9876543210")
set(good_salt "-DHUESTACK_SECURE_SALT_HEX=00112233aabbccdd")
set(good_editor "-DHUESTACK_EDITOR_PREFS_PHRASE=editor-release-phrase")
set(dev_key "-DHUESTACK_SECURE_KEY_PHRASE=5f3c1a9e7d2b4c6e8a0f1b3d5c7e9a2b")

set(failures 0)

# run_case(<name> <expect: refused|configured> <expected text or ""> <arguments>...); a configured
# case finds every value of `expected_values` in the generated settings header.
function(run_case name expect text)
  set(build "${WORK}/${name}")
  file(REMOVE_RECURSE "${build}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${build}" -DHUESTACK_BUILD_TESTS=OFF
                          -DHUESTACK_BUILD_BENCH=OFF ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  set(ok TRUE)
  if(expect STREQUAL "refused" AND result EQUAL 0)
    set(ok FALSE)
    message("FAIL ${name}: configured, expected a refusal")
  elseif(expect STREQUAL "configured" AND NOT result EQUAL 0)
    set(ok FALSE)
    message("FAIL ${name}: refused:\n${all}")
  endif()
  if(ok AND NOT text STREQUAL "")
    string(FIND "${all}" "${text}" at)
    if(at EQUAL -1)
      set(ok FALSE)
      message("FAIL ${name}: the output lacks \"${text}\":\n${all}")
    endif()
  endif()
  if(ok AND expect STREQUAL "configured")
    file(GLOB_RECURSE header "${build}/*/SecureSettings.h")
    file(READ "${header}" generated)
    foreach(value IN LISTS expected_values)
      string(FIND "${generated}" "\"${value}\"" at)
      if(at EQUAL -1)
        set(ok FALSE)
        message("FAIL ${name}: ${value} is not in the generated settings:\n${generated}")
      endif()
    endforeach()
  endif()
  file(REMOVE_RECURSE "${build}")
  if(ok)
    message("ok   ${name}")
  else()
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

run_case(nothing_given refused "HUESTACK_SECURE_KEY_PHRASE is not set" -DHUESTACK_RELEASE=ON)
run_case(salt_left_out refused "HUESTACK_SECURE_SALT_HEX is not set"
         -DHUESTACK_RELEASE=ON ${good_key} ${good_name} ${good_editor})
run_case(editor_phrase_left_out refused "HUESTACK_EDITOR_PREFS_PHRASE is not set"
         -DHUESTACK_RELEASE=ON ${good_key} ${good_name} ${good_salt})
run_case(empty_phrase refused "HUESTACK_SECURE_KEY_NAME_PHRASE is not set"
         -DHUESTACK_RELEASE=ON ${good_key} -DHUESTACK_SECURE_KEY_NAME_PHRASE= ${good_salt} ${good_editor})
run_case(development_value refused "HUESTACK_SECURE_KEY_PHRASE holds the development value"
         -DHUESTACK_RELEASE=ON ${dev_key} ${good_name} ${good_salt} ${good_editor})
run_case(salt_not_hex refused "HUESTACK_SECURE_SALT_HEX is not whole bytes"
         -DHUESTACK_RELEASE=ON ${good_key} ${good_name} -DHUESTACK_SECURE_SALT_HEX=0011223g ${good_editor})
run_case(salt_odd_digits refused "HUESTACK_SECURE_SALT_HEX is not whole bytes"
         -DHUESTACK_RELEASE=ON ${good_key} ${good_name} -DHUESTACK_SECURE_SALT_HEX=0011223 ${good_editor})
set(expected_values 0123456789abcdef0123456789abcdef fedcba9876543210fedcba9876543210 00112233aabbccdd
                    editor-release-phrase)
run_case(everything_given configured "" -DHUESTACK_RELEASE=ON ${good_key} ${good_name} ${good_salt} ${good_editor})
# Development and test builds keep the fixed values without being told.
set(expected_values 5f3c1a9e7d2b4c6e8a0f1b3d5c7e9a2b a7c9e1f3b5d7092b4d6f8a1c3e5b7d90 3e91c2d4a5b6f708
                    editor-prefs-9b2e4d6f)
run_case(development_build configured "")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
