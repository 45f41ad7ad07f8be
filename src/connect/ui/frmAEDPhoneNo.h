#pragma once
// "Modify Phone Number": the entry dialog of the modem numbers, for a new
// entry and for a changed one. The caller sets EntryName and EntryNum, shows
// the dialog and reads them back; an empty EntryName means nothing is to be
// stored.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qmb
{

class frmAEDPhoneNo : public QDialog
{
  public:
    explicit frmAEDPhoneNo(QWidget* owner = nullptr);

    QString EntryName;
    QString EntryNum;

    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtNum = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// Shows the entry dialog over owner with the given values and reads them
/// back (both empty after Cancel).
void RunPhoneEntryDialog(QWidget* owner, QString& desc, QString& number);

} // namespace qmb
