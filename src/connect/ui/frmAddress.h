#pragma once
// "Network Addresses": the address book as a grid, with Add, Edit and Delete
// stored at once in the system database.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace qmb
{

class frmAddress : public QDialog
{
  public:
    explicit frmAddress(QWidget* owner = nullptr);

    QTableWidget* Grid = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;

    void FillGrid();
    void SortGrid();
    void SelectCurrentRow();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Widens the window for its names and gives each its tooltip.
    void fitToNames();
};

} // namespace qmb
