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
  qmb_use_pch(${name} logic)
endfunction()

function(qmb_ui_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(NOT _src)
    # No windows yet: an empty interface target keeps the dependency graph whole.
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} Qt6::Widgets Qt6::PrintSupport ${ARGN})
    return()
  endif()
  add_library(${name}_ui STATIC ${_src})
  target_include_directories(${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets Qt6::PrintSupport ${ARGN})
  qmb_use_pch(${name}_ui ui)
endfunction()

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
  qmb_use_pch(test_${name} test)
  # Test names come from each suite's name generator; the parameter's printed
  # value (bytes, for most structures) stays out of them.
  gtest_discover_tests(test_${name} NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QMB_SHARE_DIR=${QMB_SHARE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
