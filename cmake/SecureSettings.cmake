# Pass phrases and salt of the secure store (and of the editor's encrypted preferences). They are
# build settings: data written under one set of values reads back as absent under another, so a
# released game keeps its values fixed, and keeps them out of the repository.
#
# Development and test builds take the fixed values below, known to anyone who reads this file:
# their saves can be read and forged. A release configuration (-DHUESTACK_RELEASE=ON) takes no
# such value: each setting must be given on the command line (or in a cache file kept elsewhere)
# and differ from the development value, or the configure step stops.

option(HUESTACK_RELEASE "A release build: the secure store's pass phrases and salt must be set" OFF)

set(_hs_secure_names HUESTACK_SECURE_KEY_PHRASE HUESTACK_SECURE_KEY_NAME_PHRASE HUESTACK_SECURE_SALT_HEX
                     HUESTACK_EDITOR_PREFS_PHRASE)
set(_hs_secure_development "5f3c1a9e7d2b4c6e8a0f1b3d5c7e9a2b" "a7c9e1f3b5d7092b4d6f8a1c3e5b7d90" "3e91c2d4a5b6f708"
                           "editor-prefs-9b2e4d6f")
set(_hs_secure_docs "Secure store key pass phrase" "Secure store key-name pass phrase"
                    "Secure store salt (8 bytes as 16 hex digits)" "Editor encrypted-preferences pass phrase")

if(HUESTACK_RELEASE)
  set(_hs_secure_faults "")
  foreach(name development IN ZIP_LISTS _hs_secure_names _hs_secure_development)
    if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
      string(APPEND _hs_secure_faults "\n  ${name} is not set")
    elseif("${${name}}" STREQUAL "${development}")
      string(APPEND _hs_secure_faults "\n  ${name} holds the development value")
    endif()
  endforeach()
  if(NOT "${HUESTACK_SECURE_SALT_HEX}" STREQUAL "" AND NOT "${HUESTACK_SECURE_SALT_HEX}" MATCHES "^([0-9a-fA-F][0-9a-fA-F])+$")
    string(APPEND _hs_secure_faults "\n  HUESTACK_SECURE_SALT_HEX is not whole bytes written in hex digits")
  endif()
  if(_hs_secure_faults)
    message(FATAL_ERROR "A release build (HUESTACK_RELEASE=ON) needs its own secure-store settings:"
                        "${_hs_secure_faults}\nGive each with -D<NAME>=<value>; see the README.")
  endif()
else()
  foreach(name development doc IN ZIP_LISTS _hs_secure_names _hs_secure_development _hs_secure_docs)
    set(${name} "${development}" CACHE STRING "${doc}")
  endforeach()
endif()
