#pragma once
// The list of stored modem numbers with its Add, Edit and Delete buttons, as
// both the "Modem Numbers" window and the dial window show it. Every change
// goes to the table at once; the grid is sorted only when it is filled.
#include <QObject>
#include <QString>

#include <functional>

class QPushButton;
class QTableWidget;
class QWidget;

namespace qmb
{

class PhoneListPanel : public QObject
{
  public:
    /// Makes the grid and the three buttons as children of window; errors are
    /// reported under windowName.
    PhoneListPanel(QWidget* window, const char* windowName);

    QTableWidget* grid1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;

    /// Called with the number of the entry that becomes chosen (the dial
    /// window copies it into the number to dial).
    std::function<void(const QString&)> onChosen;

    void FillGrid();
    void SelectCurrentRow();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void grid1_SelChange();
    void grid1_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void copyNumber();
    void afterChange(bool changed);
    QWidget* window_;
    const char* name_;
};

} // namespace qmb
