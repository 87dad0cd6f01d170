cmake_minimum_required(VERSION 3.25)
# Configures the fixture tree in layers/ once per case and checks that the layer
# check passes a clean tree and stops the configure step for each kind of fault,
# naming it. Run with -DVT_SOURCE_DIR=<repository> -DVT_WORK_DIR=<scratch folder>
# -DVT_GENERATOR=<CMake generator>.

# case | configure must succeed | text the message must hold
set(_cases
  "clean|1|"
  "upward_link|0|low \\(bottom\\) links high \\(top\\), which is not below it"
  "upward_interface_link|0|low \\(bottom\\) links high \\(top\\), which is not below it"
  "upward_alias_link|0|low \\(bottom\\) links high \\(top\\), which is not below it"
  "upward_build_interface_link|0|low \\(bottom\\) links high \\(top\\), which is not below it"
  "upward_nested_genex_link|0|low \\(bottom\\) links high \\(top\\), which is not below it"
  "upward_include_unlisted_header|0|low \\(bottom\\) includes high.h of high \\(top\\), which is not below it, in low_extra/low_hidden.h"
  "upward_include|0|low \\(bottom\\) includes high.h of high \\(top\\), which is not below it, in low/low_up.cpp"
  "same_level|0|high \\(bottom\\) links low \\(bottom\\), which is not below it"
  "unlisted_library|0|stray is a library of the build but has no level in the layer table"
  "listed_but_missing|0|ghost is in the layer table but no such library is built"
  "header_name_twice|0|header name low.h is used by both low and twin")

set(_failures "")
foreach(_case ${_cases})
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _should_pass)
  list(LENGTH _fields _n)
  set(_expect "")
  if(_n GREATER 2)
    list(GET _fields 2 _expect)
  endif()
  set(_bin ${VT_WORK_DIR}/${_name})
  file(REMOVE_RECURSE ${_bin})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${VT_SOURCE_DIR}/tests/build/layers -B ${_bin} -G ${VT_GENERATOR}
            -DVT_CASE=${_name} -DVT_LAYER_CHECK=${VT_SOURCE_DIR}/cmake/VtLayerCheck.cmake
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_text "${_out}${_err}")
  if(_should_pass AND NOT _rc EQUAL 0)
    list(APPEND _failures "${_name}: the check refused a clean tree:\n${_text}")
  elseif(NOT _should_pass AND _rc EQUAL 0)
    list(APPEND _failures "${_name}: the fault passed the check")
  elseif(NOT _should_pass AND NOT _text MATCHES "${_expect}")
    list(APPEND _failures "${_name}: the message does not name the fault (${_expect}):\n${_text}")
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n" _report)
  message(FATAL_ERROR "${_report}")
endif()
