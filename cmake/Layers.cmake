# Writes the build description that scripts/check-layers.py reads: one line per target of the
# tree with its type, its folder, the libraries it links as spelled (LINK_LIBRARIES, and apart
# INTERFACE_LINK_LIBRARIES: what a user of it gets), its sources (the headers it holds among them)
# and its probe. The check tells by the sources whose header an object read, and by the links
# whether its target may read it.
#
# A static library has no link line of its own, so the names it links say little: Qt6::PrintSupport
# brings Widgets in, Qt::Widgets is another name for it, a generator expression or a raw -l flag
# hides it. Each library therefore gets a probe: an executable that links the library and
# nothing else, never built (EXCLUDE_FROM_ALL), whose link line in the generated build files is
# the library's whole link closure as CMake resolved it. The check reads those lines.
function(kelvane_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kelvane_collect_targets("${sub}" sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kelvane_write_layer_targets file)
  kelvane_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  set(probe_source "${CMAKE_BINARY_DIR}/layer-probes/probe.cpp")
  file(CONFIGURE OUTPUT "${probe_source}" CONTENT "int main() { return 0; }\n")
  set(text "# target\ttype\tfolder\tlinks\tinterface links\tsources\tprobe (written by cmake/Layers.cmake)\n")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR target MATCHES "^layer_probe_")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${dir}")
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links)
        set(links "")
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT interface)
      set(interface "")
    endif()
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      set(sources "")
    endif()
    set(probe "")
    if(type MATCHES "_LIBRARY$")
      set(probe "layer_probe_${target}")
      add_executable(${probe} EXCLUDE_FROM_ALL "${probe_source}")
      target_link_libraries(${probe} PRIVATE ${target})
      set_target_properties(${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/layer-probes"
                                                AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    endif()
    string(APPEND text "${target}\t${type}\t${folder}\t${links}\t${interface}\t${sources}\t${probe}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
