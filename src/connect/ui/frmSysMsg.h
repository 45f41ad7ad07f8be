#pragma once
// "System Messages": the messages the connected controller keeps, read
// before the window opens, with a button that clears them.
#include "shell/Help.h"

#include <QDialog>

class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qmb
{

class frmSysMsg : public QDialog
{
  public:
    explicit frmSysMsg(QWidget* owner = nullptr);
    /// Appends one line to the list.
    void AddListItem(const QString& text);

    QListWidget* List1 = nullptr;
    QPushButton* cmdOk = nullptr;    ///< "&Close"
    QPushButton* cmdClear = nullptr; ///< "Cl&ear"

    void cmdClear_Click();
};

/// "System Messages" for controllers that keep a message history: clears
/// it, sets the format of future messages, sends the history to the
/// programmed call-record viewers or to one viewer's address, and starts the
/// local viewer. Each action reports in the status line at the top.
class frmSysMsgExt : public QDialog
{
  public:
    explicit frmSysMsgExt(QWidget* owner = nullptr);

    /// The text the address box starts with; set before showing.
    QString IPAddr;
    /// How the local viewer is started (tests replace it).
    ProgramStarter viewerStarter;

    QLabel* lblMsg = nullptr;
    QPushButton* cmdSend = nullptr;
    QLineEdit* txtIPAddress = nullptr;
    QPushButton* cmdSendIP = nullptr;
    QComboBox* cboFormat = nullptr;
    QPushButton* cmdFormat = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdViewer = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdClear_Click();
    void cmdFormat_Click();
    void cmdSend_Click();
    void cmdSendIP_Click();
    void cmdViewer_Click();

    /// The status colours (red, green, blue).
    static const QColor& InProgressColour();
    static const QColor& FailureColour();
    static const QColor& SuccessColour();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void status(const QString& text, const QColor& colour);
    /// Steps 3 to 7 of every command: progress, exchange, result.
    void run(const QString& command, const QString& progress, const QString& success, const QString& failure);
};

} // namespace qmb
