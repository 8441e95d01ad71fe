# cmake -DKX_FIXTURE=<fixture folder> -DKX_CHECK=<check_includes.cmake> -DKX_WORK=<folder>
#   -P include_check_test.cmake
# Runs the include check on the fixture and fails unless it reports exactly the two faults
# planted there, with file and line, and refuses to pass.

set(FIXTURE ${KX_FIXTURE})
configure_file(${KX_FIXTURE}/targets.cmake.in ${KX_WORK}/targets.cmake @ONLY)
file(REMOVE ${KX_WORK}/passed.stamp)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DKX_DATA=${KX_WORK}/targets.cmake -DKX_STAMP=${KX_WORK}/passed.stamp
          -P ${KX_CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(failures "")
if(result EQUAL 0 OR EXISTS ${KX_WORK}/passed.stamp)
  list(APPEND failures "the check passed")
endif()
foreach(expected IN ITEMS
    "src/top/top.cpp:3: kx_top includes \"low/low.h\" of kx_low, which it does not link"
    "kx_mid (module mid) links kx_top of the later module top"
    "2 fault(s) in the module edges")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "missing: ${expected}")
  endif()
endforeach()
if(output MATCHES "kx_low \\(module low\\) links|mid\\.h|top\\.cpp:1:")
  list(APPEND failures "reported an allowed edge")
endif()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}\n--- output of the check:\n${output}")
endif()
