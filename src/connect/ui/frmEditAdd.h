#pragma once
// "Modify Address": the entry dialog of the address book, for a new entry
// and for a changed one. The caller sets the four values, shows the dialog
// and reads them back; an empty MyName means nothing is to be stored.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qmb
{

class frmEditAdd : public QDialog
{
  public:
    explicit frmEditAdd(QWidget* owner = nullptr);

    QString MyName;
    QString MyIP;
    QString myPort;
    QString MyPassword;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtIP = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

/// Shows the entry dialog over owner with the given values; the values come
/// back cleaned, or all empty when it was cancelled.
void RunEntryDialog(QWidget* owner, QString& name, QString& ip, QString& port, QString& password);

} // namespace qmb
