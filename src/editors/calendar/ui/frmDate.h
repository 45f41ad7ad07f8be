#pragma once
// "System Date and Time": the connected controller's clock, read when the
// window opens and on Refresh, and set from the boxes on Update. The one
// child window that talks to the controller while it is open.
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace qmb
{

class clsDateTime;
class frmMaine;

class frmDate : public QWidget
{
  public:
    explicit frmDate(frmMaine* main, QWidget* parent = nullptr);

    /// The controller's 13-character clock reply; set before the window is
    /// shown, read once while it loads, then emptied.
    QString DateString;

    /// Reads the controller's clock again and shows it.
    void RefreshDateTime();
    /// The text of the window's own status line.
    void SetStatusMsg(const QString& text);
    QString StatusText() const;

    QGroupBox* frameDate = nullptr;
    std::array<QLineEdit*, 3> txtDate{}; ///< month, day, year
    QScrollBar* VSDate = nullptr;
    QGroupBox* frameTime = nullptr;
    std::array<QLineEdit*, 3> txtTime{}; ///< hour, minute, second
    QScrollBar* VSTime = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QStatusBar* sb1 = nullptr;

    void cmdUpdate_Click();
    void cmdRefresh_Click() { RefreshDateTime(); }
    void cmdClose_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    /// Fills the boxes from a clock reply; an empty or unreadable one changes nothing.
    void InitializeDisplay(const QString& reply);
    void txtDate_GotFocus(int index);
    void txtDate_LostFocus(int index);
    void txtDate_Change(int index);
    void VSDate_Change();
    void txtTime_GotFocus(int index);
    void txtTime_LostFocus(int index);
    void txtTime_Change(int index);
    void VSTime_Change();
    /// Both windows off with the busy pointer (true), or back on (false).
    void busy(bool on);

    frmMaine* main_;
    clsDateTime* dt_ = nullptr;
    QLabel* status_ = nullptr;
    std::int16_t curDateField_ = 3;
    std::int16_t curTimeField_ = 0;
    bool loaded_ = false;
};

/// Transfer > System Data > Date and Time: brings an open clock window
/// forward and refreshes it, else reads the clock and opens the window.
void mnuDate_Click(frmMaine& main);

/// Installs the Date and Time command on the main window.
void InstallClockCommands(frmMaine& main);

} // namespace qmb
