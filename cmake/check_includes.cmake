# cmake -DKX_DATA=<targets.cmake> -DKX_STAMP=<stamp file> -P check_includes.cmake
#
# Reads what IncludeCheck.cmake wrote about the targets and checks two rules:
#  - a library under src/ links only libraries of its own module or of modules before it in
#    KX_MODULE_ORDER (the layers, from the bottom up);
#  - every quoted include that names a header under src/ names one of a library the including
#    target may use: itself, a direct dependency, or what a dependency passes on publicly.
# A header under src/ belongs to the library that compiles the .cpp of the same name, else to
# the library that compiles sources in its folder (or the nearest folder above). Headers of a
# library are checked against that library; headers outside src/ (tests, programs) against
# each target that reaches them. Touches KX_STAMP when nothing is wrong; otherwise lists each
# fault as file:line and fails.

cmake_minimum_required(VERSION 3.25)
include(${KX_DATA})
cmake_path(SET root NORMALIZE "${KX_SOURCE_ROOT}/")

# Owners by file stem and by folder.
set(libraries "")
foreach(target IN LISTS KX_TARGETS)
  cmake_path(IS_PREFIX root "${KX_${target}_DIR}" in_src)
  if(NOT in_src)
    continue()
  endif()
  list(APPEND libraries ${target})
  foreach(file IN LISTS KX_${target}_FILES)
    cmake_path(REMOVE_EXTENSION file LAST_ONLY OUTPUT_VARIABLE stem)
    set("stem_${stem}" ${target})
    cmake_path(GET file PARENT_PATH folder)
    list(APPEND "folder_${folder}" ${target})
  endforeach()
endforeach()

# Sets `out` to the libraries that own `file` (empty for a file of no library).
function(owners_of file out)
  cmake_path(REMOVE_EXTENSION file LAST_ONLY OUTPUT_VARIABLE stem)
  if(DEFINED "stem_${stem}")
    set(${out} ${stem_${stem}} PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET file PARENT_PATH folder)
  while(folder MATCHES "^${KX_SOURCE_ROOT}")
    if(DEFINED "folder_${folder}")
      set(found ${folder_${folder}})
      list(REMOVE_DUPLICATES found)
      set(${out} ${found} PARENT_SCOPE)
      return()
    endif()
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(module_of target out)
  file(RELATIVE_PATH relative "${KX_SOURCE_ROOT}" "${KX_${target}_DIR}")
  string(REGEX REPLACE "/.*" "" module "${relative}")
  list(FIND KX_MODULE_ORDER "${module}" index)
  set(${out} ${module} PARENT_SCOPE)
  set(${out}_index ${index} PARENT_SCOPE)
endfunction()

set(faults 0)

# The layers.
foreach(target IN LISTS libraries)
  module_of(${target} module)
  foreach(dependency IN LISTS KX_${target}_DIRECT)
    if(NOT dependency IN_LIST libraries)
      continue()
    endif()
    module_of(${dependency} used)
    if(NOT used_index GREATER module_index)
      continue()
    endif()
    message("${KX_${target}_DIR}/CMakeLists.txt: ${target} (module ${module}) links "
            "${dependency} of the later module ${used}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

# Every header under src/ is checked with its library.
file(GLOB_RECURSE src_headers "${KX_SOURCE_ROOT}/*.h")
foreach(header IN LISTS src_headers)
  owners_of(${header} owners)
  foreach(owner IN LISTS owners)
    list(APPEND "headers_${owner}" ${header})
  endforeach()
endforeach()

# Resolves `name` as the compiler would for a quoted include in `file` of `target`.
function(resolve name file target out)
  cmake_path(GET file PARENT_PATH folder)
  # src/ reaches every target through the libraries it links.
  foreach(base IN ITEMS ${folder} ${KX_${target}_INCLUDE_DIRS} ${KX_SOURCE_ROOT})
    if(EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
      cmake_path(SET resolved NORMALIZE "${base}/${name}")
      set(${out} ${resolved} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

foreach(target IN LISTS KX_TARGETS)
  set(allowed ${target} ${KX_${target}_VISIBLE})
  set(pending ${KX_${target}_FILES} ${headers_${target}})
  list(FILTER pending INCLUDE REGEX "\\.(h|cpp|cc)$")
  set(visited "")
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST visited)
      continue()
    endif()
    list(APPEND visited ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" name "${line}")
      resolve("${name}" ${file} ${target} header)
      if(NOT header)
        continue()
      endif()
      cmake_path(IS_PREFIX root "${header}" in_src)
      if(NOT in_src)
        list(APPEND pending ${header})
        continue()
      endif()
      owners_of(${header} owners)
      if(NOT owners)
        continue()
      endif()
      set(ok FALSE)
      foreach(owner IN LISTS owners)
        if(owner IN_LIST allowed)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(STRINGS ${file} all_lines)
        list(FIND all_lines "${line}" index)
        math(EXPR number "${index} + 1")
        list(JOIN owners " or " owner_text)
        message("${file}:${number}: ${target} includes \"${name}\" of ${owner_text}, "
                "which it does not link")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endwhile()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) in the module edges; declare the dependency in the "
                      "target's CMakeLists.txt or include from a module it links")
endif()
file(TOUCH ${KX_STAMP})
