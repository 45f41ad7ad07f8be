#pragma once
// "Modem Numbers": the stored modem numbers on their own, with Add, Edit,
// Delete and Close.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace qmb
{

class PhoneListPanel;

class frmAEDPhoneList : public QDialog
{
  public:
    explicit frmAEDPhoneList(QWidget* owner = nullptr);

    PhoneListPanel* List = nullptr;
    QTableWidget* grid1 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClose_Click();

  protected:
    void reject() override;
};

} // namespace qmb
