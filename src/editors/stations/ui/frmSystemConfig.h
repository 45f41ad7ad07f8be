#pragma once
// The configuration window: one tab per card slot over one content area,
// which shows the station screen, a card screen plugged in through
// ConfigScreen, or a short text. It stores its screens on tab change, on
// stepping, on close (without asking) and when the main window asks.
#include "editors/stations/ConfigLists.h"
#include "editors/stations/ConfigWindowState.h"
#include "editors/stations/StationRecord.h"
#include "editors/stations/ui/ConfigScreen.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/EditorWindow.h"

#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace qmb
{

/// The row of tab buttons: 8 to a row, hidden tabs leave no gap. Setting the
/// current tab in code raises currentChanged like a click.
class SlotTabBar : public QWidget
{
  public:
    explicit SlotTabBar(QWidget* parent = nullptr);
    void setTab(int index, const QString& caption, bool enabled);
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QAbstractButton* tab(int index) const { return buttons_[std::size_t(index)]; }
    std::function<void(int)> currentChanged;

  private:
    void relayout();
    std::vector<QAbstractButton*> buttons_;
    QGridLayout* grid_ = nullptr;
    int current_ = -1;
};

class frmSystemConfig : public EditorWindow, public IConfigurationWindow, public IAudioGroupNames
{
  public:
    explicit frmSystemConfig(QWidget* parent = nullptr);
    ~frmSystemConfig() override;

    // Editor contract: the window's own changed flag lives in its state.
    bool InfoChanged() const override { return state_.InfoChanged; }
    void SetInfoChanged(bool changed) override { state_.InfoChanged = changed; }
    bool AskSave() const override { return state_.AskSave; }
    void SetAskSave(bool ask) override { state_.AskSave = ask; }

    int OverallStation() const override { return state_.CurrentStation; }
    void RefreshForm() override;
    void FillCardDesc();
    bool SaveData() override;
    void SetAccessLevelStates(bool state);
    void SetAudioGroupNames() override;
    void SetupForStationCard(const QString& letter);
    void ShowStationScreen(bool tabChanged);
    void ShowGPHScreen();
    void ShowLCDScreen();

    // For the screens.
    ConfigWindowState& State() { return state_; }
    const ConfigLists& Lists() const { return lists_; }
    /// A screen's change mark: unless Filling, sets the flag and InfoChanged
    /// and offers Save at once.
    void MarkScreenChanged(bool& flag);
    /// Puts the tab control on a tab without running the tab click.
    void SetTabQuietly(int tab);
    SlotTabBar* SSTab1 = nullptr;

    // Shell controls.
    QGroupBox* frameCardDesc = nullptr;
    QLineEdit* txtCardDesc = nullptr;
    QGroupBox* frameTxt = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* cmdClose = nullptr;

    // Station screen (frameStation).
    QGroupBox* frameStation = nullptr;
    QLabel* BoardNo = nullptr;
    QLabel* lblStationNo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* archno = nullptr;
    QLabel* lblArchMsg = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboAccessDay = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboAccessNight = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboAdminDay = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cboAdminNight = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txtCallerID = nullptr;
    QLabel* lblVoiceChip = nullptr;
    QComboBox* cboVoiceChip = nullptr;
    QLabel* lblLineLevel = nullptr;
    QCheckBox* chkFault = nullptr;
    QCheckBox* chkOneWay = nullptr;
    QPushButton* cmdGraphicsOutput = nullptr;
    QPushButton* cmdGraphicsRelay = nullptr;
    QPushButton* cmdGraphicsInput = nullptr;
    QPushButton* cmdTimeGroup = nullptr;
    QPushButton* cmdAudioGroup = nullptr;
    QPushButton* cmdStationPhone = nullptr;
    QScrollBar* HScroll1 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class SaveUi;
    void Form_Load();
    void BuildTabs();
    void FillListsOnLoad();
    void buildStationScreen(QWidget* parent);
    void SSTab1_Click();
    void HScroll1_Change();
    bool Form_KeyDown(int key);
    bool SaveCardDesc();
    bool SaveStationInfo();
    void FillStationBoxes();
    void accessClick(bool day);
    void showTextScreen(const QString& text);
    void hideScreensBut(QWidget* keep);
    /// Shows each tab of the set in turn, before the window shows, and
    /// keeps the room of the largest screen (heldRoom_).
    void holdRoomForEveryScreen();
    /// The room the content needs with the screen on show.
    QSize contentRoom() const;
    /// Sizes the window's frame, once, to show the largest screen whole, as
    /// far as the main window's area allows.
    void takeOneSize();
    StationScreenValues screenValues() const;
    void openGroupWindow(bool audio);
    void openPhoneWindow();
    QString letterOf(int tab) const;

    ConfigWindowState state_;
    ConfigLists lists_;
    std::map<ConfigScreenKind, ConfigScreen*> screens_;
    QWidget* content_ = nullptr;
    QSize heldRoom_;              ///< the content's room with the largest screen
    QScrollArea* page_ = nullptr; ///< scrolls content_ when the main window's area is too small
    QHBoxLayout* buttonRow_ = nullptr;
    bool placed_ = false;
};

} // namespace qmb
