#pragma once
// The error-log viewer: lists table Error of the system database and can
// clear it. Shown modally from the main window's Help > Debug item.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace qmb {

class frmDebug : public QDialog {
public:
    explicit frmDebug(QWidget* parent = nullptr);

    /// Rebuilds the grid from table Error, oldest row first.
    void FillGrid();

    QTableWidget* grid1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClear = nullptr;

private:
    void cmdOk_Click();
    void cmdClear_Click();
};

} // namespace qmb
