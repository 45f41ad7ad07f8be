/*
 * Declares an editor window that shows one relay at a time through one set of widgets, with
 * curRelay_ as the index of the relay they stand for. The widget pointers are public and start as
 * null, so code that reaches into the form can use them only once they have been assigned.
 * CurrentEdit and GridFlags are const and hand state back as values, while ShowFlags takes a set
 * of flags in the other direction.
 */
#pragma once
// The CPU relay editor: one tab per relay over one set of controls; a tab
// change stores the relay shown and loads the next.
#include "editors/groups/RelayRecords.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/EditorWindow.h"

#include <array>

// Forward declarations are enough because the header only holds pointers to these widgets; a
// source file that calls into them needs the Qt headers.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStackedLayout;
class QTableWidget;
class QToolButton;

namespace qmb
{

class clsDateTime;
class RowTabBar;

// The class has no Q_OBJECT macro, so its handlers are plain member functions: connect them by
// pointer or lambda, not by SLOT() name.
class frmRelay : public EditorWindow, public IAudioGroupNames
{
  public:
    explicit frmRelay(QWidget* parent = nullptr);

    bool SaveData() override;
    void SetAudioGroupNames() override;
    void FillMessageList();

    RowTabBar* SSTab1 = nullptr;
    QComboBox* cboRelayStatus = nullptr;
    QLabel* lblRelayName = nullptr;
    QLineEdit* txtRelayName = nullptr;
    QLabel* lblMessage = nullptr;
    QComboBox* cboMessage = nullptr;
    QLabel* lblNote = nullptr;
    QGroupBox* frameRelayStatus1 = nullptr;
    QGroupBox* frameRelayStatus2 = nullptr;
    QGroupBox* frameRelayStatus3 = nullptr;
    QGroupBox* frameRelayStatus10 = nullptr;
    QComboBox* cboSchedule = nullptr;
    QComboBox* cboTimeGroup = nullptr;
    QComboBox* cboClockType = nullptr;
    QTableWidget* grdFollow = nullptr;
    // The same index in txtHour, txtMin, txtSec and VSTime means the same time row, 0 to 3, so
    // these arrays must keep equal sizes and order.
    std::array<QLineEdit*, 4> txtHour{};
    std::array<QLineEdit*, 4> txtMin{};
    std::array<QLineEdit*, 4> txtSec{};
    std::array<QScrollBar*, 4> VSTime{};
    std::array<QToolButton*, 8> DayBar{};
    QPushButton* cmdClose = nullptr;

    int CurRelay() const { return curRelay_; }
    /// The image key a day button shows now ("GreenT", "TransH", ...).
    static QString ButtonImageKey(const QToolButton* button);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void SSTab1_Click();
    void cboRelayStatus_Click();
    void DefaultBoxes();
    void FillBoxes();
    void SetChanged();
    void SetButtonImage(QToolButton* button);
    void SetupFollowGrid();
    void grdFollow_MouseDown(int row, int col);
    void HeaderClick(int col);
    void SettleTimeRows();
    void txtGotFocus(int row, int kind);
    void txtLostFocus(int row, int kind);
    void txtChange(int row, int kind);
    void VSTime_Change(int row);
    QLineEdit* box(int row, int kind) const;
    RelayEdit CurrentEdit() const;
    FollowFlags GridFlags() const;
    void ShowFlags(const FollowFlags& flags);

    bool loading_ = false;
    bool resettingTab_ = false;
    bool isEnhanced_ = false;
    bool hasRelayCommands_ = false;
    bool hasFollowGroups_ = false;
    bool ostrel_ = false;
    int numGroups_ = 0;
    int curRelay_ = 0;
    std::array<int, 4> curField_{};
    clsDateTime* timeHelper_ = nullptr;
    bool placed_ = false;
    QStackedLayout* panels_ = nullptr;
};

} // namespace qmb
