# The include check: every target may include only the headers of the modules it links (itself,
# its direct dependencies and what they pass on publicly), and a module may link only modules
# below it. The whole of src/ is on every include path, so the compiler alone would accept an
# undeclared edge. kx_add_include_check() writes what CMake knows about the targets to a file;
# the target "include_check" (part of the default build) runs check_includes.cmake over it and
# fails the build, naming file:line of each include that crosses an undeclared edge.

# The build-system targets of `dir` and of every folder below it.
function(kx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kx_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The plain target names in a link list: generator expressions other than $<LINK_ONLY:...>
# are not used by our targets; LINK_ONLY entries give no headers and are left out.
function(kx_link_targets list out)
  set(names "")
  foreach(item IN LISTS list)
    if(item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      list(APPEND names ${item})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# What a target may include from: its direct dependencies and, through each, what that one
# passes on publicly.
function(kx_visible_targets target out)
  get_target_property(direct ${target} LINK_LIBRARIES)
  kx_link_targets("${direct}" pending)
  set(seen "")
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    get_target_property(passed ${next} INTERFACE_LINK_LIBRARIES)
    kx_link_targets("${passed}" more)
    list(APPEND pending ${more})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# kx_add_include_check(MODULES <module>...): the modules from the bottom up.
function(kx_add_include_check)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  set(module_order ${ARG_MODULES})
  kx_collect_targets(${PROJECT_SOURCE_DIR} all_targets)
  set(data "set(KX_SOURCE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\n")
  string(APPEND data "set(KX_MODULE_ORDER \"${module_order}\")\n")
  set(checked "")
  set(scanned_files "")
  foreach(target IN LISTS all_targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    list(APPEND checked ${target})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
      list(APPEND files ${file})
    endforeach()
    get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
    set(dirs "")
    foreach(include_dir IN LISTS include_dirs)
      if(NOT include_dir MATCHES "^\\$<" AND include_dir)
        list(APPEND dirs ${include_dir})
      endif()
    endforeach()
    get_target_property(direct ${target} LINK_LIBRARIES)
    kx_link_targets("${direct}" direct_targets)
    kx_visible_targets(${target} visible)
    string(APPEND data "set(KX_${target}_DIR \"${dir}\")\n"
                       "set(KX_${target}_FILES \"${files}\")\n"
                       "set(KX_${target}_INCLUDE_DIRS \"${dirs}\")\n"
                       "set(KX_${target}_DIRECT \"${direct_targets}\")\n"
                       "set(KX_${target}_VISIBLE \"${visible}\")\n")
    list(APPEND scanned_files ${files})
  endforeach()
  string(APPEND data "set(KX_TARGETS \"${checked}\")\n")
  set(data_file ${PROJECT_BINARY_DIR}/include_check/targets.cmake)
  file(WRITE ${data_file} "${data}")

  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/apps/*.h)
  set(stamp ${PROJECT_BINARY_DIR}/include_check/passed.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKX_DATA=${data_file} -DKX_STAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${data_file} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake ${scanned_files}
            ${headers}
    COMMENT "Checking that every include stays within the declared module edges"
    VERBATIM)
  add_custom_target(include_check ALL DEPENDS ${stamp})
endfunction()
