# cmake -DPROGRAM=path -DNAME=kx-relay -DOUT=kx-relay.1 -P man_page.cmake
# Writes the program's man page from its own --help and --version, so that the page and the
# help never disagree. The help's parts: usage lines, a blank line, the description
# paragraphs, "options:" with one "  --name VALUE  text" line each, "exit status:" likewise.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE help_status)
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE v_status)
if(NOT help_status EQUAL 0 OR NOT v_status EQUAL 0)
  message(FATAL_ERROR "${NAME} --help or --version failed")
endif()
string(STRIP "${version}" version)

# Text for roff: backslashes and hyphens escaped, no line starting with a control character.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(part usage)
set(synopsis "")
set(description "")
set(options "")
set(exit_codes "")
foreach(line IN LISTS lines)
  if(line STREQUAL "options:")
    set(part options)
  elseif(line STREQUAL "exit status:")
    set(part exit)
  elseif(part STREQUAL "usage" AND line MATCHES "^(usage:|      ) +${NAME} (.*)$")
    roff("${CMAKE_MATCH_2}" text)
    string(APPEND synopsis ".br\n.B ${NAME}\n${text}\n")
  elseif(part STREQUAL "usage" AND line STREQUAL "")
    set(part description)
  elseif(part STREQUAL "description")
    roff("${line}" text)
    if(line STREQUAL "")
      string(APPEND description ".PP\n")
    else()
      string(APPEND description "${text}\n")
    endif()
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)?)  +(.*)$")
    roff("${CMAKE_MATCH_1}" term)
    roff("${CMAKE_MATCH_3}" text)
    set(entry ".TP\n.B ${term}\n${text}\n")
    if(part STREQUAL "options")
      string(APPEND options "${entry}")
    else()
      string(APPEND exit_codes "${entry}")
    endif()
  endif()
endforeach()
# The name line: the description's first sentence up to its colon or full stop.
string(REGEX MATCH "^[^:.]*" summary "${description}")
string(REPLACE "\n" " " summary "${summary}")
string(TOUPPER "${NAME}" title)
file(WRITE ${OUT} ".TH ${title} 1 \"\" \"${version}\" \"Kavalonix\"\n"
  ".SH NAME\n${NAME} \\- ${summary}\n"
  ".SH SYNOPSIS\n${synopsis}"
  ".SH DESCRIPTION\n${description}"
  ".SH OPTIONS\n${options}"
  ".SH EXIT STATUS\n${exit_codes}")
