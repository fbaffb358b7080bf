# Helpers shared by every folder's build.

function(gk_add_warnings)
  add_compile_options(-Wall -Wextra)
  if(GK_WERROR)
    add_compile_options(-Werror)
  endif()
endfunction()

# gk_headers_of(target imported): an interface library with the compile flags of the imported
# library `imported` but not the library itself, for one that the code opens when it first needs it.
function(gk_headers_of target imported)
  add_library(${target} INTERFACE)
  get_target_property(dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(options ${imported} INTERFACE_COMPILE_OPTIONS)
  if(dirs)
    target_include_directories(${target} SYSTEM INTERFACE ${dirs})
  endif()
  if(options)
    target_compile_options(${target} INTERFACE ${options})
  endif()
endfunction()

# Whether this tree makes precompiled headers (gk_precompile below, and the test programs').
if(GK_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(GK_USE_PCH ON)
else()
  set(GK_USE_PCH OFF)
endif()

# gk_precompile(target headers...): the target's files parse the named headers once, from a
# precompiled header, instead of once each. Off with GK_PCH=OFF, and in a tree built through a
# compiler launcher (a compiler cache), which would stop caching the files; a tree without it
# also shows a file that leans on the precompiled header for an include of its own.
function(gk_precompile target)
  if(GK_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The standard headers most of the library's files include.
set(GK_COMMON_HEADERS <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <memory> <string> <vector>)

# gk_module(target folder [EXCLUDE sub-folder...] [DEPENDS] deps...): one static library from
# every .cpp under the folder (sub-folders included, except those named after EXCLUDE, which are
# libraries of their own), or an interface library while the folder has no sources yet.
function(gk_module target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE;DEPENDS")
  set(deps ${arg_UNPARSED_ARGUMENTS} ${arg_DEPENDS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps})
    gk_precompile(${target} ${GK_COMMON_HEADERS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
endfunction()

# gk_programs(prefix deps...): one executable per .cpp in the current folder.
function(gk_programs prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${prefix}${name} ${source})
    target_link_libraries(${prefix}${name} PRIVATE ${ARGN})
  endforeach()
endfunction()
