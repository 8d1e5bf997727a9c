# The root feature's interface (App/AppFeature.hpp) costs every unit that includes it about 20 s of processor
# time and 900 MB before its own code. Precompiled once, with the root feature's area (pelmoset_root), it is
# loaded instead by that area, the areas above it and all the programs (tests, the gallery, the entry point): a header is used only under the compile line it
# was made with, up to definitions it does not read, so the library's units that take it have no definitions
# of their own (PipeWire's -D_REENTRANT stays with the units that include PipeWire). Only the sources that reach
# the header through the application's own includes take it; the rest compile as before, without loading it.
# -Winvalid-pch (added by CMake) reports a header not used.
#   pelmoset_root_pch(<target>)  after the target's sources are added.
option(PELMOSET_ROOT_PCH "Precompile the root feature's interface for the units that include it" ON)

set(PELMOSET_ROOT_HEADER ${CMAKE_SOURCE_DIR}/apps/desktop/src/App/AppFeature.hpp)

# ccache caches a unit that loads a precompiled header only when told to be sloppy about the header's
# definitions and time macros; a launcher that does not say so gets it added in front of ccache.
if(PELMOSET_ROOT_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
  set(_launcher "")
  foreach(_part ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(_part MATCHES "(^|/)ccache$")
      list(APPEND _launcher env CCACHE_SLOPPINESS=pch_defines,time_macros)
    endif()
    list(APPEND _launcher ${_part})
  endforeach()
  set(CMAKE_CXX_COMPILER_LAUNCHER "${_launcher}")
endif()

# Which of the application's files reach the root's header: the quoted includes of every file under the
# application, its tests and the gallery, followed by file name (the application's header names are unique).
function(_pelmoset_root_reach)
  get_property(_done GLOBAL PROPERTY PELMOSET_ROOT_REACH_DONE)
  if(_done)
    return()
  endif()
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/apps/desktop/src/*.hpp ${CMAKE_SOURCE_DIR}/apps/desktop/src/*.cpp
    ${CMAKE_SOURCE_DIR}/apps/desktop/tests/*.hpp ${CMAKE_SOURCE_DIR}/apps/desktop/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/tools/gallery/*.hpp ${CMAKE_SOURCE_DIR}/tools/gallery/*.cpp)
  set(_headers "")
  foreach(_f ${_files})
    file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(_names "")
    foreach(_l ${_lines})
      string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" _inc "${_l}")
      get_filename_component(_inc "${_inc}" NAME)
      list(APPEND _names ${_inc})
    endforeach()
    string(MAKE_C_IDENTIFIER "${_f}" _key)
    set(_inc_${_key} ${_names})
    if(_f MATCHES "\\.hpp$")
      list(APPEND _headers ${_f})
    endif()
  endforeach()
  set(_reach AppFeature.hpp)
  set(_changed TRUE)
  while(_changed)
    set(_changed FALSE)
    foreach(_h ${_headers})
      get_filename_component(_n ${_h} NAME)
      if(_n IN_LIST _reach)
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${_h}" _key)
      foreach(_i ${_inc_${_key}})
        if(_i IN_LIST _reach)
          list(APPEND _reach ${_n})
          set(_changed TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(_sources "")
  foreach(_f ${_files})
    string(MAKE_C_IDENTIFIER "${_f}" _key)
    foreach(_i ${_inc_${_key}})
      if(_i IN_LIST _reach)
        list(APPEND _sources ${_f})
        break()
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY PELMOSET_ROOT_REACH_SOURCES ${_sources})
  set_property(GLOBAL PROPERTY PELMOSET_ROOT_REACH_DONE TRUE)
endfunction()

function(pelmoset_root_pch target)
  if(NOT PELMOSET_ROOT_PCH)
    return()
  endif()
  _pelmoset_root_reach()
  get_property(_reaching GLOBAL PROPERTY PELMOSET_ROOT_REACH_SOURCES)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_with "")
  set(_without "")
  foreach(_s ${_sources})
    get_filename_component(_abs "${_s}" ABSOLUTE BASE_DIR "${_dir}")
    if(_abs IN_LIST _reaching)
      list(APPEND _with ${_abs})
    elseif(_abs MATCHES "\\.(cpp|cxx|cc)$")
      list(APPEND _without ${_abs})
    endif()
  endforeach()
  if(NOT _with)
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    # Without the tests only the entry point would take it: not worth loading it from the library's.
    if(NOT PELMOSET_BUILD_TESTS)
      return()
    endif()
    # The programs compile with the library's public flags, so they load the root area's header.
    target_precompile_headers(${target} REUSE_FROM pelmoset_root)
  elseif(NOT target STREQUAL "pelmoset_root")
    # The areas above the root compile with its flags as well (their include folders aside).
    target_precompile_headers(${target} REUSE_FROM pelmoset_root)
  else()
    target_precompile_headers(${target} PRIVATE ${PELMOSET_ROOT_HEADER})
  endif()
  # The generated moc unit and every source that does not reach the header compile without it.
  get_target_property(_bin ${target} BINARY_DIR)
  set_source_files_properties(${_without} ${_bin}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
