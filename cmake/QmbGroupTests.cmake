# Registers a test program's GoogleTest cases with CTest a group at a time:
# each group is one run of the program, so that the suite does not start a
# process (and load every library of Qt's) for each case. Run by the build
# once the program is linked (qmb_test_folder, cmake/QmbLibrary.cmake), on
# the program's --gtest_list_tests, it writes CTEST_FILE, which CTest reads:
#   cmake -D TEST_EXECUTABLE=PROGRAM -D CTEST_FILE=FILE [-D VARIABLE=VALUE]... -P QmbGroupTests.cmake
#
# A group holds consecutive cases of one suite, in the order the program
# lists them, and closes before it would hold more than MOST_CASES (25)
# cases or more than MOST_SECONDS (6) of their summed known time, so that
# no group makes a long pole of the run. The known times are those of TIMES
# (tests/long-tests.txt: "NAME SECONDS" lines, the cases of a second or
# more in a whole run); a case not there took less. A case that took
# ALONE_SECONDS (3) or more runs alone, as does a group left with one case:
# such a test keeps the case's own name and skips when the case does
# (gtest's "[  SKIPPED ]"). A group of a whole suite is named after the
# suite and runs SUITE.*; the groups of a suite cut in parts are SUITE.1,
# SUITE.2 ... (a case's name never starts with a digit) and name their
# cases in --gtest_filter. Whole suites that follow one another run
# together in one group, within the same bounds, named SUITE+SUITE+... and
# running SUITE.*:SUITE.*... (SUITES_TOGETHER, ON; OFF keeps a group to one
# suite). Any failing case fails its group, and its
# failure is in the group's output. A group is skipped only where every one
# of its cases was: the program then ends with the status SKIPPED_STATUS
# (77) that QMB_ALL_SKIPPED_STATUS asks of it (tests/support/main.cpp).
# Test names are unique across the programs: two suites of one name in two
# programs stop CTest's reading of the tests with a message.
# A case skipped in a group that passed is listed at the end of ./test
# (scripts/test-times.sh).
#
# TIMES_FILE, where given, gets each test's known time as "NAME SECONDS"
# lines: that of its cases summed, so that a group's time is known under
# the name it has now, whatever groups TIMES was written from (./test hands
# these to ctest in a build folder that has no times of a last run).
#
# TEST_PROPERTIES: the properties of every test, as NAME VALUE pairs, each
# value a single one. TEST_WORKING_DIR: where the tests run.
# LISTING_TIMEOUT: seconds the listing may take (60). CASE_LIST: a file
# holding a listing to take instead of the program's own (to try a grouping
# by hand). Its check: tests/suite/grouping-check.py.

foreach(_setting ALONE_SECONDS:3 MOST_CASES:25 MOST_SECONDS:6 LISTING_TIMEOUT:60 SKIPPED_STATUS:77 SUITES_TOGETHER:ON)
  string(REPLACE ":" ";" _setting "${_setting}")
  list(GET _setting 0 _name)
  list(GET _setting 1 _default)
  if(NOT DEFINED ${_name} OR "${${_name}}" STREQUAL "")
    set(${_name} ${_default})
  endif()
endforeach()
if(NOT TEST_WORKING_DIR)
  get_filename_component(TEST_WORKING_DIR "${CTEST_FILE}" DIRECTORY)
endif()

# Seconds as thousandths, for CMake's integer arithmetic.
function(qmb_thousandths seconds out)
  if(NOT seconds MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  set(_whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 _part)
  math(EXPR _t "${_whole} * 1000 + 1${_part} - 1000")
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# The listing.
if(CASE_LIST)
  file(READ "${CASE_LIST}" _listing)
else()
  if(NOT EXISTS "${TEST_EXECUTABLE}")
    message(FATAL_ERROR "No test program at ${TEST_EXECUTABLE}")
  endif()
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                  TIMEOUT ${LISTING_TIMEOUT}
                  OUTPUT_VARIABLE _listing
                  ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_listing}${_errors}")
  endif()
endif()

# The known times: "NAME SECONDS" lines.
if(TIMES AND EXISTS "${TIMES}")
  file(STRINGS "${TIMES}" _lines REGEX "^[^# ]+ [0-9.]+$")
  foreach(_line IN LISTS _lines)
    string(REGEX MATCH "^([^ ]+) ([0-9.]+)$" _ "${_line}")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" _key)
    qmb_thousandths(${CMAKE_MATCH_2} _ms)
    set(_time_${_key} ${_ms})
  endforeach()
endif()
qmb_thousandths(${ALONE_SECONDS} _alone_ms)
qmb_thousandths(${MOST_SECONDS} _most_ms)

# The cases, suite by suite: _suites in order, _cases_<n> each suite's.
# No suite or case name holds a bracket, a semicolon or a space; a line
# that is neither a suite nor a case (a program's own message) is passed by.
string(REPLACE ";" "" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites)
set(_count 0)
set(_suite)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #]+)\\.( +#.*)?$")
    set(_suite ${CMAKE_MATCH_1})
    math(EXPR _count "${_count} + 1")
    list(APPEND _suites ${_suite})
    set(_cases_${_count})
  elseif(_line MATCHES "^  ([^ #]+)( +#.*)?$" AND _suite)
    list(APPEND _cases_${_count} ${CMAKE_MATCH_1})
  endif()
endforeach()

set(_script "")
set(_names)
set(_times "")
# The properties of every test; a group's environment names the status
# that says all its cases were skipped. CTest's own reading of the file
# knows set_tests_properties, not set_property.
set(_properties "")
set(_group_properties "")
set(_environment OFF)
set(_value OFF)
foreach(_p IN LISTS TEST_PROPERTIES)
  set(_g "${_p}")
  if(_value AND _environment)
    set(_g "${_p};QMB_ALL_SKIPPED_STATUS=${SKIPPED_STATUS}")
  endif()
  string(APPEND _properties " [==[${_p}]==]")
  string(APPEND _group_properties " [==[${_g}]==]")
  if(_value)
    set(_value OFF)
  else()
    set(_value ON)
    if(_p STREQUAL "ENVIRONMENT")
      set(_environment ON)
    else()
      set(_environment OFF)
    endif()
  endif()
endforeach()
if(NOT _group_properties MATCHES "QMB_ALL_SKIPPED_STATUS")
  string(APPEND _group_properties " ENVIRONMENT QMB_ALL_SKIPPED_STATUS=${SKIPPED_STATUS}")
endif()

# A test NAME running the program with FILTER; lone: a single case; ms: its
# known time, the summed known times of its cases (or its own, where TIMES
# names it and gives more), written to TIMES_FILE for ./test.
function(qmb_group_test name filter lone ms)
  string(MAKE_C_IDENTIFIER "${name}" _own)
  if(DEFINED _time_${_own} AND _time_${_own} GREATER ms)
    set(ms ${_time_${_own}})
  endif()
  if(ms GREATER 0)
    math(EXPR _whole "${ms} / 1000")
    math(EXPR _tenths "(${ms} % 1000) / 100")
    set(_times "${_times}${name} ${_whole}.${_tenths}\n" PARENT_SCOPE)
  endif()
  set(_s "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n")
  string(APPEND _s "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]")
  if(lone)
    string(APPEND _s " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${_properties})\n")
  else()
    string(APPEND _s " SKIP_RETURN_CODE ${SKIPPED_STATUS}${_group_properties})\n")
  endif()
  if(filter MATCHES "(^|[.:])DISABLED_")
    string(APPEND _s "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
  set(_script "${_script}${_s}" PARENT_SCOPE)
  set(_names ${_names} ${name} PARENT_SCOPE)
endfunction()

# Whole suites that each make one group are run together while the bounds
# allow: _pending_* hold the suites waiting, their cases' count and known
# time, and the one case of a suite of one case.
set(_pending_suites)
set(_pending_cases 0)
set(_pending_ms 0)
set(_pending_case)
macro(qmb_flush_pending)
  list(LENGTH _pending_suites _waiting)
  if(_waiting EQUAL 1 AND _pending_cases EQUAL 1)
    qmb_group_test("${_pending_suites}.${_pending_case}" "${_pending_suites}.${_pending_case}" ON ${_pending_ms})
  elseif(_waiting EQUAL 1)
    qmb_group_test("${_pending_suites}" "${_pending_suites}.*" OFF ${_pending_ms})
  elseif(_waiting GREATER 1)
    string(JOIN "+" _together_name ${_pending_suites})
    set(_together_filter ${_pending_suites})
    list(TRANSFORM _together_filter APPEND ".*")
    string(JOIN ":" _together_filter ${_together_filter})
    qmb_group_test("${_together_name}" "${_together_filter}" OFF ${_pending_ms})
  endif()
  set(_pending_suites)
  set(_pending_cases 0)
  set(_pending_ms 0)
  set(_pending_case)
endmacro()

set(_n 0)
foreach(_suite IN LISTS _suites)
  math(EXPR _n "${_n} + 1")
  set(_all ${_cases_${_n}})
  list(LENGTH _all _in_suite)
  if(_in_suite EQUAL 0)
    continue()
  endif()
  # The suite's runs in order: each "G:case,case..." (a group) or "A:case" (alone).
  set(_runs)
  set(_group)
  set(_group_ms 0)
  foreach(_case IN LISTS _all)
    string(MAKE_C_IDENTIFIER "${_suite}.${_case}" _key)
    set(_ms 0)
    if(DEFINED _time_${_key})
      set(_ms ${_time_${_key}})
    endif()
    list(LENGTH _group _size)
    math(EXPR _with "${_group_ms} + ${_ms}")
    if(_ms GREATER_EQUAL _alone_ms OR _case MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
      if(_size GREATER 0)
        string(JOIN "," _joined ${_group})
        list(APPEND _runs "G:${_group_ms}:${_joined}")
      endif()
      list(APPEND _runs "A:${_ms}:${_case}")
      set(_group)
      set(_group_ms 0)
      continue()
    endif()
    if(_size GREATER_EQUAL MOST_CASES OR (_size GREATER 0 AND _with GREATER _most_ms))
      string(JOIN "," _joined ${_group})
      list(APPEND _runs "G:${_group_ms}:${_joined}")
      set(_group)
      set(_group_ms 0)
    endif()
    list(APPEND _group ${_case})
    math(EXPR _group_ms "${_group_ms} + ${_ms}")
  endforeach()
  list(LENGTH _group _size)
  if(_size GREATER 0)
    string(JOIN "," _joined ${_group})
    list(APPEND _runs "G:${_group_ms}:${_joined}")
  endif()
  list(LENGTH _runs _run_count)
  # A suite that is one group waits to run with the suites after it.
  if(SUITES_TOGETHER AND _run_count EQUAL 1 AND _runs MATCHES "^G:")
    math(EXPR _cases_with "${_pending_cases} + ${_in_suite}")
    math(EXPR _ms_with "${_pending_ms} + ${_group_ms}")
    if(_cases_with GREATER MOST_CASES OR _ms_with GREATER _most_ms)
      qmb_flush_pending()
    endif()
    list(APPEND _pending_suites ${_suite})
    math(EXPR _pending_cases "${_pending_cases} + ${_in_suite}")
    math(EXPR _pending_ms "${_pending_ms} + ${_group_ms}")
    set(_pending_case ${_all})
    continue()
  endif()
  qmb_flush_pending()
  set(_part 0)
  foreach(_run IN LISTS _runs)
    string(REGEX MATCH "^.:([0-9]+):(.*)$" _ "${_run}")
    set(_run_ms ${CMAKE_MATCH_1})
    string(REPLACE "," ";" _members "${CMAKE_MATCH_2}")
    list(LENGTH _members _size)
    if(_size EQUAL 1)
      qmb_group_test("${_suite}.${_members}" "${_suite}.${_members}" ON ${_run_ms})
    elseif(_run_count EQUAL 1)
      qmb_group_test("${_suite}" "${_suite}.*" OFF ${_run_ms})
    else()
      math(EXPR _part "${_part} + 1")
      list(TRANSFORM _members PREPEND "${_suite}.")
      string(JOIN ":" _filter ${_members})
      qmb_group_test("${_suite}.${_part}" "${_filter}" OFF ${_run_ms})
    endif()
  endforeach()
endforeach()
qmb_flush_pending()

if(_names STREQUAL "")
  message(FATAL_ERROR "No test found in the listing of ${TEST_EXECUTABLE}")
endif()
# Two programs' tests of one name (a suite's name in both) would be run and
# timed as one: CTest's reading of the files stops there instead.
string(APPEND _script "foreach(_name IN ITEMS")
foreach(_name IN LISTS _names)
  string(APPEND _script " [==[${_name}]==]")
endforeach()
string(APPEND _script ")\n"
  "  if(DEFINED \"QMB_TEST_NAMED_\${_name}\")\n"
  "    message(FATAL_ERROR \"Two test programs have a test named \${_name}: give a suite of one of them another name\")\n"
  "  endif()\n"
  "  set(\"QMB_TEST_NAMED_\${_name}\" 1)\n"
  "endforeach()\n")
file(WRITE "${CTEST_FILE}.new" "${_script}")
file(RENAME "${CTEST_FILE}.new" "${CTEST_FILE}")
if(TIMES_FILE)
  file(WRITE "${TIMES_FILE}.new" "${_times}")
  file(RENAME "${TIMES_FILE}.new" "${TIMES_FILE}")
endif()
