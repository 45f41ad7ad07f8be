#pragma once
// "Ostrel Messages": the numbered texts of the message sign, edited in a
// text box under a grid of every message.
#include "audio/SignTexts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qmb
{

class frmMessages : public QDialog
{
  public:
    explicit frmMessages(QWidget* owner = nullptr);

    bool InfoChanged = false;

    QTableWidget* grdMessage = nullptr;
    QLabel* lblMessage = nullptr;
    QLineEdit* txtMessage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    /// The grid row (1 = first message) whose text the text box shows.
    int CurrentRow() const { return currentRow_; }
    int Total() const { return texts_.total(); }

    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillGrid();
    void grdMessage_SelChange();
    void moveTo(int row);
    bool SaveData();

    SignTexts texts_;
    int currentRow_ = 1;
    bool ignore_ = false;
    bool edited_ = false;
    bool limitExceeded_ = false;
};

} // namespace qmb
