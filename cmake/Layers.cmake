# Layered include trees.
#
# Sources include one another by their path from the repository root ("engine/vm/exec.h",
# "hostlib/console/console.h"), but the repository root itself is on no library's include
# path. Instead every library gets a tree of its own under the build folder, holding
# symbolic links to the folders (or single headers) it owns:
#
#   build/.../layers/tessaline_vm/engine/vm -> <source>/engine/vm
#
# A library's tree is a PUBLIC include directory, so a library sees its own headers and
# those of the libraries it links, and nothing else: an include of a layer above (or of a
# sibling it does not link) fails with "No such file or directory". The layer order is
# written down in the LAYERS section of README.md; tests/layers checks that it holds.

# tessaline_layer(<target> <path>...): <target> owns the given folders or files, each a
# path relative to the repository root, and includes them by that path.
function(tessaline_layer target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "tessaline_layer(${target}): ${path} does not exist")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
