#pragma once
// "Remote Commands": the list of modem models with the command strings that
// prepare each to serve at the controller's end (add, edit, delete), and in
// console mode the command line that sends such strings to the modem on the
// serial port. "Edit Modem Command" edits one row.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qmb
{

class frmRemoteEdit : public QDialog
{
  public:
    explicit frmRemoteEdit(QWidget* owner = nullptr);

    QString ModemName;
    QString ModemCommand;

    QLabel* Label1 = nullptr;
    QLineEdit* txtModem = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

class frmRemoteCommands : public QDialog
{
  public:
    /// allowEnter: console mode (the command line is offered).
    frmRemoteCommands(QWidget* owner, bool allowEnter);

    const bool AllowEnter;
    /// Set when the window was left with Close, or a run skipped a command.
    bool steps_ignored = false;
    QString TableName;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPushButton* cmdEnter = nullptr;
    QTableWidget* grid1 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void FillGrid();
    void SelectCurrentRow();
    void cmdClose_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdHelp_Click();
    void cmdEnter_Click();
    void grid1_Click();

  protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool dataRowCurrent() const;
    void setControlsEnabled(bool on);
};

} // namespace qmb
