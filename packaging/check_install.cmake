# Installs the build into a scratch prefix and checks that the program, the desktop entry, the
# AppStream metadata and a 512 x 512 PNG icon land where the desktop looks for them.
# Arguments: BUILD_DIR, PREFIX, EXPECTED (paths relative to PREFIX), ICON (one of them).
foreach(argument BUILD_DIR PREFIX EXPECTED ICON)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_install.cmake needs -D ${argument}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE install_result
  OUTPUT_VARIABLE install_output
  ERROR_VARIABLE install_output)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_result}):\n${install_output}")
endif()

set(missing "")
foreach(relative IN LISTS EXPECTED)
  if(NOT EXISTS ${PREFIX}/${relative} OR IS_DIRECTORY ${PREFIX}/${relative})
    list(APPEND missing ${relative})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed under ${PREFIX}: ${missing}")
endif()

# PNG signature, then the IHDR chunk with width and height as 32-bit big-endian numbers.
file(READ ${PREFIX}/${ICON} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000020000000200")
  message(FATAL_ERROR "${ICON} is not a 512 x 512 PNG (header ${header})")
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed: ${EXPECTED}")
