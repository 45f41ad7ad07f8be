# Qt's headers (and GoogleTest's) are parsed once into a precompiled header
# that every library and test program of the project loads, instead of again
# in every joined source and every moc file. A header built for a static
# library (-fPIC) does not serve a program (-fPIE), and logic libraries must
# not see Qt Widgets: so three small carrier targets build one header each,
# and the other targets take theirs (REUSE_FROM). gcc only: a header that
# does not fit a target's flags is skipped with a warning there, whereas
# clang stops; the clang builds (sanitizers, fuzzing) parse as before.
# -DQMB_PRECOMPILED_HEADERS=OFF turns it off.
option(QMB_PRECOMPILED_HEADERS "Share precompiled Qt headers between the targets (gcc)" ON)
set(QMB_PCH OFF)
if(QMB_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(QMB_PCH ON)
endif()

# The headers most sources include, by kind of target.
set(QMB_PCH_LOGIC
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject>
  <QRegularExpression> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString>
  <QStringList> <QTimer> <QVariant>)
set(QMB_PCH_UI ${QMB_PCH_LOGIC}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMdiArea>
  <QMdiSubWindow> <QPushButton> <QScrollBar> <QTabWidget> <QTableWidget> <QVBoxLayout>
  <QWidget>)
set(QMB_PCH_TEST ${QMB_PCH_UI} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# A carrier: a library (STATIC) or a program (EXECUTABLE) of one empty source
# with the given libraries' flags.
function(qmb_pch_carrier name kind)
  set(_dir ${CMAKE_BINARY_DIR}/precompiled)
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${name} ${_dir}/carrier_main.cpp)
  else()
    add_library(${name} STATIC ${_dir}/carrier.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  # ccache keeps a compile that uses a precompiled header only when the
  # preprocessed text names the header (its sloppiness then takes the rest:
  # scripts/build.sh sets it).
  target_compile_options(${name} PRIVATE -fpch-preprocess)
endfunction()

if(QMB_PCH)
  set(_dir ${CMAKE_BINARY_DIR}/precompiled)
  file(CONFIGURE OUTPUT ${_dir}/carrier.cpp CONTENT "// Carries a precompiled header.\n")
  file(CONFIGURE OUTPUT ${_dir}/carrier_main.cpp CONTENT "int main() { return 0; }\n")
  qmb_pch_carrier(qmb_pch_logic STATIC Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort)
  target_precompile_headers(qmb_pch_logic PRIVATE ${QMB_PCH_LOGIC})
  qmb_pch_carrier(qmb_pch_ui STATIC Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets)
  target_precompile_headers(qmb_pch_ui PRIVATE ${QMB_PCH_UI})
endif()

# <target> takes the shared header of its kind: logic, ui or test.
function(qmb_precompiled target kind)
  if(QMB_PCH AND TARGET qmb_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM qmb_pch_${kind})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
