# The release version, before project(): from `git describe` of a v<major>.<minor>.<patch> tag, from
# the VERSION file a `git archive` tarball fills in, or the base version below when neither knows.
#   v1.2.0 itself               -> 1.2.0
#   5 commits after v1.2.0      -> 1.2.0+git5.gabc1234   (sorts after the release)
#   a clone with no tag         -> 1.0.0~git42.gabc1234  (sorts before the first release)
#   no git, no filled-in VERSION -> 1.0.0
# TALVORN_RELEASE_DATE is the date of the commit the version names (YYYY-MM-DD).
set(TALVORN_BASE_VERSION 1.0.0)

function(talvorn_version_from_describe describe out)
  if(describe MATCHES "^v?([0-9]+\\.[0-9]+\\.[0-9]+)(-([0-9]+)-g([0-9a-f]+))?$")
    if(CMAKE_MATCH_2)
      set(${out} "${CMAKE_MATCH_1}+git${CMAKE_MATCH_3}.g${CMAKE_MATCH_4}" PARENT_SCOPE)
    else()
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(TALVORN_VERSION_STRING "")
set(TALVORN_RELEASE_DATE "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*.[0-9]*.[0-9]*" --abbrev=7
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE describe ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE described)
  if(described EQUAL 0)
    talvorn_version_from_describe("${describe}" TALVORN_VERSION_STRING)
  endif()
  if(NOT TALVORN_VERSION_STRING)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE count ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE hash ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(count MATCHES "^[0-9]+$" AND hash MATCHES "^[0-9a-f]+$")
      set(TALVORN_VERSION_STRING "${TALVORN_BASE_VERSION}~git${count}.g${hash}")
    endif()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cs
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE TALVORN_RELEASE_DATE ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  # A new commit or tag gives a new version: configure again when the checkout moves.
  foreach(ref HEAD packed-refs)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git/${ref})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/.git/${ref})
    endif()
  endforeach()
endif()
if(NOT TALVORN_VERSION_STRING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/VERSION)
  # `git archive` writes the describe output and the commit date here (export-subst).
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/VERSION lines LIMIT_COUNT 2)
  list(LENGTH lines n)
  if(n EQUAL 2)
    list(GET lines 0 describe)
    list(GET lines 1 date)
    talvorn_version_from_describe("${describe}" TALVORN_VERSION_STRING)
    if(TALVORN_VERSION_STRING AND date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
      set(TALVORN_RELEASE_DATE "${date}")
    endif()
  endif()
endif()
if(NOT TALVORN_VERSION_STRING)
  set(TALVORN_VERSION_STRING ${TALVORN_BASE_VERSION})
endif()
if(NOT TALVORN_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  # Reproducible when the packager fixes the time; today's date otherwise.
  string(TIMESTAMP TALVORN_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" TALVORN_NUMERIC_VERSION "${TALVORN_VERSION_STRING}")
