# Precompiled headers. Every target of one kind compiles with the same flags
# and definitions, so a small holder target per kind compiles the common Qt
# (and GoogleTest) headers once and the other targets of that kind reuse the
# result: logic libraries, window libraries and test programs. A target whose
# flags differ from its holder's would only get a warning from the compiler
# (-Winvalid-pch) and read the headers as text, so keep new targets of a kind
# linking the same Qt modules.
# Off by default: GCC's precompiled headers of these sets are 160 to 270 MB,
# and on the build machines measured so far loading them cost more than the
# parsing they save (a clean build took about 9% longer). Turn it on with
# -DQMB_PCH=ON (QMB_PCH=ON scripts/build.sh) where it pays.
option(QMB_PCH "Precompile the common Qt and GoogleTest headers" OFF)

set(QMB_PCH_LOGIC
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QSet>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QString> <QStringList> <QTimer> <QVariant>
    <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <stdexcept> <vector>)
set(QMB_PCH_UI
    ${QMB_PCH_LOGIC}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMdiArea> <QMdiSubWindow> <QPushButton> <QScrollBar>
    <QTableWidget> <QVBoxLayout> <QWidget>)
set(QMB_PCH_TEST ${QMB_PCH_UI} <QTemporaryDir> <QTest> <gtest/gtest.h>)

set(QMB_PCH_DIR ${CMAKE_BINARY_DIR}/pch)

# Makes the holder of one kind: an object library of one empty file that
# links the same libraries as the targets that will reuse its headers. Test
# holders must be made in the tests' folder, since Qt's test module puts the
# folder of each target into a definition.
function(qmb_pch_holder kind)
  if(NOT QMB_PCH)
    return()
  endif()
  string(TOUPPER ${kind} _kind)
  file(MAKE_DIRECTORY ${QMB_PCH_DIR})
  set(_src ${QMB_PCH_DIR}/${kind}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Compiles the shared precompiled headers; holds no code.\n")
  endif()
  add_library(qmb_pch_${kind} OBJECT ${_src})
  set_target_properties(qmb_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(qmb_pch_${kind} PRIVATE ${ARGN})
  target_compile_definitions(qmb_pch_${kind} PRIVATE QMB_BUILD_SHARE_DIR="${QMB_SHARE_DIR}")
  target_precompile_headers(qmb_pch_${kind} PRIVATE ${QMB_PCH_${_kind}})
endfunction()

# Lets a target reuse the precompiled headers of its kind: logic, ui or test.
function(qmb_use_pch target kind)
  if(QMB_PCH)
    target_precompile_headers(${target} REUSE_FROM qmb_pch_${kind})
  endif()
endfunction()

qmb_pch_holder(logic Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort)
qmb_pch_holder(ui Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets Qt6::PrintSupport)
