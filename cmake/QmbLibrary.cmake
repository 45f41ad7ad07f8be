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
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QMB_SHARE_DIR=${QMB_SHARE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Precompiled headers. Targets of one kind build with the same Qt modules and
# definitions, so one target per kind compiles the headers and the others
# reuse its result: logic libraries, window libraries, tests.
set(QMB_PCH_LOGIC
    <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
    <QSet> <QString> <QStringList> <QTimer> <QVariant> <QSqlDatabase> <QSqlError> <QSqlQuery>
    <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <set> <vector>)
set(QMB_PCH_UI ${QMB_PCH_LOGIC}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QPushButton> <QTableWidget> <QVBoxLayout> <QWidget>)
set(QMB_PCH_TEST ${QMB_PCH_UI} <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

set(_pch_dir ${CMAKE_BINARY_DIR}/pch)
file(MAKE_DIRECTORY ${_pch_dir})
file(WRITE ${_pch_dir}/empty.cpp "// Holds the precompiled headers that other targets reuse.\n")

function(_qmb_pch_holder name type headers)
  add_library(${name} ${type} ${_pch_dir}/empty.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

_qmb_pch_holder(qmb_pch_logic STATIC "${QMB_PCH_LOGIC}" Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort)
target_compile_definitions(qmb_pch_logic PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
_qmb_pch_holder(qmb_pch_ui STATIC "${QMB_PCH_UI}" Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets
                Qt6::PrintSupport)
target_compile_definitions(qmb_pch_ui PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
# Test programs are executables (position-independent executables, not
# libraries): their holder is one too.
file(WRITE ${_pch_dir}/main.cpp "// Holds the precompiled headers that the tests reuse.\nint main() { return 0; }\n")
add_executable(qmb_pch_test ${_pch_dir}/main.cpp)
set_target_properties(qmb_pch_test PROPERTIES AUTOMOC OFF)
target_link_libraries(qmb_pch_test PRIVATE Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets
                      Qt6::PrintSupport Qt6::Test GTest::gtest GTest::gmock)
target_compile_definitions(qmb_pch_test PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
target_precompile_headers(qmb_pch_test PRIVATE ${QMB_PCH_TEST})

# Lets a target reuse the precompiled headers of its kind: logic, ui or test.
function(qmb_use_pch target kind)
  target_precompile_headers(${target} REUSE_FROM qmb_pch_${kind})
endfunction()
