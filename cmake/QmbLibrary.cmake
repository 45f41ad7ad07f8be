# Unity builds: the sources of a target are compiled a batch at a time, joined
# into one file, which spares parsing the same Qt and GoogleTest headers again
# for every source. So within one target, names local to a source file (in an
# anonymous namespace, static functions, file-local macros, using-directives
# at file scope) must be unique: two files of the same library that both
# define a helper `cell` no longer compile together. Give such a helper a name
# of its own, or move it to a shared header. The one exception is kModule, the
# module name every file hands to the error report: the joined file makes it
# a different name in each source, so each file keeps its own.
# -DCMAKE_UNITY_BUILD=OFF compiles every source on its own (quicker to rebuild
# after touching one file).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()

# Precompiled headers: the Qt and standard headers that nearly every source
# includes (cmake/precompiled) are parsed once for the whole build, into one
# header for the logic libraries and one for the window libraries, which
# every library of the kind reuses. With clang only: clang reads a
# precompiled header lazily, as far as a source needs it, and a fresh build
# of the program takes some 40 % less processor time with them; GCC reads
# the whole of it into every compile, which took more system time than the
# parsing it spared. The logic's header is made with the compile definitions
# every library has; a library may add definitions the headers do not test.
# -DQMB_PRECOMPILED_HEADERS=OFF compiles without them.
if(NOT DEFINED QMB_PRECOMPILED_HEADERS)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(QMB_PRECOMPILED_HEADERS ON)
  else()
    set(QMB_PRECOMPILED_HEADERS OFF)
  endif()
endif()
# Window code (the _ui libraries, the program's own folder and its drawing
# tools) is compiled without optimisation in the Quick build (./run and
# ./test). It builds widgets and hands values to the logic; its time goes to
# Qt's own code, so the program's start took the same time as at -O1
# (tests/qmbbench) and the layout tests, which make every window, a few per
# cent more, while a fresh build of the program takes about a tenth less
# processor time. Release, the sanitizer and the fuzz builds keep their own
# optimisation throughout. A precompiled header is made with the
# optimisation of the code that reads it.
function(qmb_window_optimisation target)
  if(NOT QMB_SANITIZE AND NOT QMB_FUZZ)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Quick>:-O0>)
  endif()
endfunction()

if(QMB_PRECOMPILED_HEADERS)
  set(_pch ${CMAKE_CURRENT_LIST_DIR}/precompiled)
  add_library(qmb_pch_logic OBJECT ${_pch}/Empty.cpp)
  target_link_libraries(qmb_pch_logic PRIVATE Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort)
  target_compile_definitions(qmb_pch_logic PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
  target_precompile_headers(qmb_pch_logic PRIVATE ${_pch}/Logic.h)
  add_library(qmb_pch_windows OBJECT ${_pch}/Empty.cpp)
  target_link_libraries(qmb_pch_windows PRIVATE Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets)
  target_compile_definitions(qmb_pch_windows PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
  target_precompile_headers(qmb_pch_windows PRIVATE ${_pch}/Windows.h)
  qmb_window_optimisation(qmb_pch_windows)
endif()

# A target's sources are compiled as logic or as window code: with the
# precompiled header of their kind, where the build makes them, and window
# code with the optimisation of its own (above).
function(qmb_compile_as target kind)
  if(kind STREQUAL "windows")
    qmb_window_optimisation(${target})
  endif()
  if(QMB_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM qmb_pch_${kind})
  endif()
endfunction()

# moc for a library whose headers declare a Q_OBJECT class; the others go
# without it (CMAKE_AUTOMOC is off).
function(qmb_moc_where_needed target)
  foreach(_f ${ARGN})
    if(_f MATCHES "\\.h$")
      file(STRINGS ${_f} _objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(_objects)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        return()
      endif()
    endif()
  endforeach()
endfunction()

function(qmb_unity_build target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${CMAKE_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE 32
    UNITY_BUILD_UNIQUE_ID QMB_UNITY_ID
    UNITY_BUILD_CODE_BEFORE_INCLUDE
      "#define QMB_UNITY_JOIN2(a, b) a##b\n#define QMB_UNITY_JOIN(a, b) QMB_UNITY_JOIN2(a, b)\n#define kModule QMB_UNITY_JOIN(kModule_, QMB_UNITY_ID)"
    UNITY_BUILD_CODE_AFTER_INCLUDE "#undef kModule")
  # GCC takes a joined source for a header and warns that a test's fixture
  # class, kept in the file's unnamed namespace, is a base of a class outside
  # it; in a file compiled on its own that is no fault, and joined it is none.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One library per source folder. Logic files lie in the folder itself; window
# classes lie in its ui/ subfolder and form a second library <name>_ui that
# links Qt Widgets. Logic libraries never link Widgets.
function(qmb_logic_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _src)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort ${ARGN})
  qmb_unity_build(${name})
  qmb_compile_as(${name} logic)
  qmb_moc_where_needed(${name} ${_src})
endfunction()

function(qmb_ui_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(NOT _src)
    # No windows yet: an empty interface target keeps the dependency graph whole.
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} Qt6::Widgets ${ARGN})
    return()
  endif()
  add_library(${name}_ui STATIC ${_src})
  target_include_directories(${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARGN})
  qmb_unity_build(${name}_ui)
  qmb_compile_as(${name}_ui windows)
  qmb_moc_where_needed(${name}_ui ${_src})
endfunction()

# The time limit of each run of GoogleTest cases (a case, or a group of
# them) in a plain build.
set(QMB_GTEST_TIME_LIMIT 300)
# How the GoogleTest cases are grouped into runs (qmb_test_folder): a case
# that took QMB_TEST_GROUP_ALONE seconds or more in the last whole run
# (QMB_TEST_TIMES) runs alone; a group holds at most QMB_TEST_GROUP_CASES
# cases and QMB_TEST_GROUP_SECONDS of their known time.
set(QMB_TEST_TIMES ${PROJECT_SOURCE_DIR}/tests/long-tests.txt)
set(QMB_TEST_GROUP_ALONE 3)
set(QMB_TEST_GROUP_CASES 25)
set(QMB_TEST_GROUP_SECONDS 6)

# One test program per folder of tests/, every test registered with CTest.
function(qmb_test_folder name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  set(_libs)
  foreach(_l ${ARGN})
    list(APPEND _libs ${_l})
    if(TARGET ${_l}_ui)
      list(APPEND _libs ${_l}_ui)
    endif()
  endforeach()
  target_link_libraries(test_${name} PRIVATE testsupport ${_libs} GTest::gtest GTest::gmock)
  qmb_unity_build(test_${name})
  # A test's own code is compiled as window code is, with the tests'
  # precompiled header, but for the folders whose tests spend their time in
  # code of their own (QMB_OPTIMISED_TEST_FOLDERS, tests/CMakeLists.txt):
  # those are compiled at -Og with the logic's header (made at -O1, which
  # clang takes for -Og), one of a fresh build's first steps, so that they
  # wait for no header of the tests' own.
  if(name IN_LIST QMB_OPTIMISED_TEST_FOLDERS)
    qmb_test_code_optimised(test_${name})
    qmb_compile_as(test_${name} logic)
  else()
    qmb_compile_as(test_${name} tests)
  endif()
  # The cases run a group at a time, each group one run of the program
  # (cmake/QmbGroupTests.cmake, which the build runs on the program's list
  # of its cases once it is linked, so that a new case needs no change
  # here): a case of ALONE seconds or more in tests/long-tests.txt runs on
  # its own under its own name, the others in groups of one suite or of
  # whole suites that follow one another, of
  # at most MOST_CASES cases and MOST_SECONDS of their known time
  # (QMB_TEST_GROUP_*, below). A changed list or script makes the groups
  # afresh (the program is linked again). Test names come from each
  # suite's name generator; the parameter's printed value (bytes, for most
  # structures) stays out of them. Every test has a time limit far above
  # its time on a loaded machine, so that a hang ends the run instead of
  # holding it for ever. Each property takes one value only (the list of
  # them is handed on as one). A test that keeps a processor busy takes one
  # of ./test's processor slots (qmb_cpu_slots, tests/CMakeLists.txt); the
  # folders whose tests mostly wait (QMB_WAITING_TEST_FOLDERS) take none.
  # Each group is labelled with its folder's name (ctest -L link).
  math(EXPR _limit "${QMB_GTEST_TIME_LIMIT} * ${QMB_TIME_FACTOR}")
  math(EXPR _listing "60 * ${QMB_TIME_FACTOR}")
  set(_properties ENVIRONMENT "QMB_SHARE_DIR=${QMB_SHARE_DIR}"
                  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
                  TIMEOUT ${_limit}
                  LABELS ${name})
  if(NOT name IN_LIST QMB_WAITING_TEST_FOLDERS)
    list(APPEND _properties RESOURCE_GROUPS cpus:1)
  endif()
  set(_tests ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_groups.cmake)
  set(_times ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_groups.times)
  set(_script ${PROJECT_SOURCE_DIR}/cmake/QmbGroupTests.cmake)
  add_custom_command(TARGET test_${name} POST_BUILD
    BYPRODUCTS ${_tests} ${_times}
    COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:test_${name}>
            -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D "TEST_PROPERTIES=${_properties}"
            -D TIMES=${QMB_TEST_TIMES}
            -D ALONE_SECONDS=${QMB_TEST_GROUP_ALONE}
            -D MOST_CASES=${QMB_TEST_GROUP_CASES}
            -D MOST_SECONDS=${QMB_TEST_GROUP_SECONDS}
            -D LISTING_TIMEOUT=${_listing}
            -D CTEST_FILE=${_tests}
            -D TIMES_FILE=${_times}
            -P ${_script}
    VERBATIM)
  set_property(TARGET test_${name} APPEND PROPERTY LINK_DEPENDS ${QMB_TEST_TIMES} ${_script})
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake)
  file(WRITE ${_include}
    "if(EXISTS \"${_tests}\")\n"
    "  include(\"${_tests}\")\n"
    "else()\n"
    "  add_test(test_${name}_NOT_BUILT test_${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# Multiplies the time limit of every test added in the calling folder by
# QMB_TIME_FACTOR, and hands the factor and the limit it had to the test in
# its environment (QMB_TIME_FACTOR, QMB_PLAIN_TIME_LIMIT: the suite's check
# of the limits reads them), once the folder's tests are all added:
#   cmake_language(DEFER CALL qmb_scale_time_limits)
# at the top of a folder's CMakeLists.txt.
function(qmb_scale_time_limits)
  get_property(_tests DIRECTORY PROPERTY TESTS)
  foreach(_test IN LISTS _tests)
    get_test_property(${_test} TIMEOUT _limit)
    if(_limit)
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "QMB_PLAIN_TIME_LIMIT=${_limit}")
      math(EXPR _limit "${_limit} * ${QMB_TIME_FACTOR}")
      set_tests_properties(${_test} PROPERTIES TIMEOUT ${_limit})
    endif()
    set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "QMB_TIME_FACTOR=${QMB_TIME_FACTOR}")
  endforeach()
endfunction()

# The environment of the programs of ours the build runs: offscreen, for
# tools that draw, and a run-time folder of Qt's in the build folder (only
# its owner may enter it), so that where the build has no XDG_RUNTIME_DIR Qt
# does not make one in the temporary folder and leave it there.
set(QMB_TOOL_RUNTIME_DIR ${CMAKE_BINARY_DIR}/tool-runtime)
file(MAKE_DIRECTORY ${QMB_TOOL_RUNTIME_DIR})
file(CHMOD ${QMB_TOOL_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(QMB_TOOL_ENVIRONMENT QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${QMB_TOOL_RUNTIME_DIR})

# Files a program of ours makes at build time: target <name> runs <tool> with
# <folder> as its argument (in the environment above) whenever the tool
# changes, and leaves <stamp> behind to say the files are made.
function(qmb_build_files name tool folder stamp comment)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env ${QMB_TOOL_ENVIRONMENT} $<TARGET_FILE:${tool}> ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp})
endfunction()
