# Checks that dependencies run one way: every library of the build stands on
# one level of a table (vt_layer, bottom level first) and may link, and include
# headers of, only libraries on lower levels. Test and benchmark code stands
# above everything and is not checked.
#
#   vt_layer(<level name> <library>...)   one level, in order from the bottom
#   vt_check_layers(<source folder>...)   at the end of the top CMakeLists: fails
#                                         the configure step on any violation
#
# A header belongs to the library whose sources list it, or else to the library
# whose source folders hold it; a header name listed by two libraries is itself
# an error, since includes are resolved by name. Every header of a library's
# source folders is checked, listed or not. Links are checked through aliases
# and inside generator expressions (any library named in one counts). The
# check runs whenever CMake configures; tools/test.sh configures on every run.

set_property(GLOBAL PROPERTY VT_LAYER_NAMES "")

function(vt_layer level)
  get_property(_names GLOBAL PROPERTY VT_LAYER_NAMES)
  list(LENGTH _names _index)
  list(APPEND _names ${level})
  set_property(GLOBAL PROPERTY VT_LAYER_NAMES "${_names}")
  foreach(_lib ${ARGN})
    get_property(_known GLOBAL PROPERTY VT_LAYER_OF_${_lib} SET)
    if(_known)
      message(FATAL_ERROR "Layer table: ${_lib} is listed twice")
    endif()
    set_property(GLOBAL PROPERTY VT_LAYER_OF_${_lib} ${_index})
    set_property(GLOBAL APPEND PROPERTY VT_LAYER_LIBRARIES ${_lib})
  endforeach()
endfunction()

# Library targets defined in dir and below.
function(_vt_collect_libraries dir out)
  set(_libs "")
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      list(APPEND _libs ${_t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _vt_collect_libraries(${_sub} _sublibs)
    list(APPEND _libs ${_sublibs})
  endforeach()
  set(${out} ${_libs} PARENT_SCOPE)
endfunction()

# The files of a target to scan for includes: its listed sources (those that
# exist at configure time) and every header in the folders of those sources,
# whether a target lists it or not. Absolute paths.
function(_vt_scanned_files target out)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_srcs ${target} SOURCES)
  set(_files "")
  set(_folders "")
  foreach(_src ${_srcs})
    if(_src MATCHES "\\$<" OR NOT _src MATCHES "\\.(h|hpp|c|cc|cpp)$")
      continue()
    endif()
    get_filename_component(_path ${_src} ABSOLUTE BASE_DIR ${_dir})
    if(NOT EXISTS ${_path})
      continue() # generated at build time
    endif()
    list(APPEND _files ${_path})
    get_filename_component(_folder ${_path} DIRECTORY)
    list(APPEND _folders ${_folder})
  endforeach()
  list(REMOVE_DUPLICATES _folders)
  foreach(_folder ${_folders})
    file(GLOB _headers LIST_DIRECTORIES false ${_folder}/*.h ${_folder}/*.hpp)
    list(APPEND _files ${_headers})
  endforeach()
  list(REMOVE_DUPLICATES _files)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# Names included by the scanned files of a target, "#include" lines only, each
# as "<name>|<file relative to the target's folder>".
function(_vt_included_names target out)
  get_target_property(_dir ${target} SOURCE_DIR)
  _vt_scanned_files(${target} _files)
  set(_names "")
  foreach(_path ${_files})
    # A header of a shared folder is checked with the library it belongs to.
    if(_path MATCHES "\\.(h|hpp)$")
      get_filename_component(_name ${_path} NAME)
      get_property(_owner GLOBAL PROPERTY VT_HEADER_OWNER_${_name})
      if(_owner AND NOT _owner STREQUAL "${target}")
        continue()
      endif()
    endif()
    file(RELATIVE_PATH _src ${_dir} ${_path})
    file(STRINGS ${_path} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" _inc "${_line}")
      get_filename_component(_inc ${_inc} NAME)
      list(APPEND _names "${_inc}|${_src}")
    endforeach()
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

# The libraries of the layer table that one link item names: generator
# expressions are taken apart (whatever they evaluate to, every name in them
# counts) and aliases resolve to the library they stand for.
function(_vt_linked_libraries item out)
  string(REGEX REPLACE "[$]<|[<>:,;]" ";" _words "${item}")
  set(_libs "")
  foreach(_word ${_words} ${item})
    if(_word STREQUAL "")
      continue()
    endif()
    if(TARGET "${_word}")
      get_target_property(_aliased "${_word}" ALIASED_TARGET)
      if(_aliased)
        set(_word ${_aliased})
      endif()
    endif()
    get_property(_level GLOBAL PROPERTY VT_LAYER_OF_${_word})
    if(NOT "${_level}" STREQUAL "")
      list(APPEND _libs ${_word})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _libs)
  set(${out} ${_libs} PARENT_SCOPE)
endfunction()

function(vt_check_layers)
  get_property(_listed GLOBAL PROPERTY VT_LAYER_LIBRARIES)
  get_property(_levels GLOBAL PROPERTY VT_LAYER_NAMES)
  set(_errors "")

  # Every library of the given folders is in the table, and everything in the
  # table exists.
  set(_all "")
  foreach(_dir ${ARGN})
    _vt_collect_libraries(${_dir} _libs)
    list(APPEND _all ${_libs})
  endforeach()
  foreach(_lib ${_all})
    if(NOT _lib IN_LIST _listed)
      list(APPEND _errors "${_lib} is a library of the build but has no level in the layer table")
    endif()
  endforeach()
  set(_present "")
  foreach(_lib ${_listed})
    if(TARGET ${_lib})
      list(APPEND _present ${_lib})
    else()
      list(APPEND _errors "${_lib} is in the layer table but no such library is built")
    endif()
  endforeach()

  # Owner of every header listed as a source.
  foreach(_lib ${_present})
    get_target_property(_srcs ${_lib} SOURCES)
    foreach(_src ${_srcs})
      if(_src MATCHES "\\.(h|hpp)$" AND NOT _src MATCHES "\\$<")
        get_filename_component(_name ${_src} NAME)
        get_property(_owner GLOBAL PROPERTY VT_HEADER_OWNER_${_name})
        if(_owner AND NOT _owner STREQUAL _lib)
          list(APPEND _errors "header name ${_name} is used by both ${_owner} and ${_lib}")
        else()
          set_property(GLOBAL PROPERTY VT_HEADER_OWNER_${_name} ${_lib})
        endif()
      endif()
    endforeach()
  endforeach()
  # Headers no target lists belong to the library whose folder holds them (the
  # first in table order when folders are shared).
  foreach(_lib ${_present})
    _vt_scanned_files(${_lib} _files)
    foreach(_path ${_files})
      if(_path MATCHES "\\.(h|hpp)$")
        get_filename_component(_name ${_path} NAME)
        get_property(_owner GLOBAL PROPERTY VT_HEADER_OWNER_${_name})
        if(NOT _owner)
          set_property(GLOBAL PROPERTY VT_HEADER_OWNER_${_name} ${_lib})
        endif()
      endif()
    endforeach()
  endforeach()

  foreach(_lib ${_present})
    get_property(_mine GLOBAL PROPERTY VT_LAYER_OF_${_lib})
    list(GET _levels ${_mine} _mine_name)

    # Links, direct and passed on to users.
    get_target_property(_links ${_lib} LINK_LIBRARIES)
    get_target_property(_ilinks ${_lib} INTERFACE_LINK_LIBRARIES)
    set(_deps "")
    foreach(_item ${_links} ${_ilinks})
      _vt_linked_libraries("${_item}" _named)
      list(APPEND _deps ${_named})
    endforeach()
    list(REMOVE_DUPLICATES _deps)
    foreach(_dep ${_deps})
      get_property(_theirs GLOBAL PROPERTY VT_LAYER_OF_${_dep})
      if(NOT _dep STREQUAL _lib AND NOT _theirs LESS _mine)
        list(GET _levels ${_theirs} _theirs_name)
        list(APPEND _errors "${_lib} (${_mine_name}) links ${_dep} (${_theirs_name}), which is not below it")
      endif()
    endforeach()

    # Includes.
    _vt_included_names(${_lib} _incs)
    foreach(_entry ${_incs})
      string(REPLACE "|" ";" _pair "${_entry}")
      list(GET _pair 0 _name)
      list(GET _pair 1 _src)
      get_property(_owner GLOBAL PROPERTY VT_HEADER_OWNER_${_name})
      if(NOT _owner OR _owner STREQUAL _lib)
        continue()
      endif()
      get_property(_theirs GLOBAL PROPERTY VT_LAYER_OF_${_owner})
      if(NOT _theirs LESS _mine)
        list(GET _levels ${_theirs} _theirs_name)
        list(APPEND _errors
             "${_lib} (${_mine_name}) includes ${_name} of ${_owner} (${_theirs_name}), which is not below it, in ${_src}")
      endif()
    endforeach()
  endforeach()

  if(_errors)
    list(JOIN _errors "\n  " _text)
    message(FATAL_ERROR "Dependencies must run downwards (layer table: cmake/VtLayers.cmake):\n  ${_text}")
  endif()
endfunction()
