/*
 * Declares three ConfigScreen classes, one for each card, which the configuration window drives
 * through the common overrides Frame, Show, Save and Changed. Each keeps a reference to its
 * window. GioScreen also overrides PageStep and SetAudioGroupNames, as it steps through the inputs
 * of a card and lists audio groups. Its change flags, current tab and current input live in the
 * window's state and not in the class.
 */
#pragma once
// The configuration window's screens of the general I/O card, the ROM
// (display-driver) card and the clock card.
#include "editors/cards/GioInputs.h"
#include "editors/stations/ConfigLists.h"
#include "editors/stations/ui/ConfigScreen.h"

#include <array>
#include <vector>

// Forward declarations are enough, since the classes below hold only pointers to these widgets.
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QStackedLayout;

namespace qmb
{

class clsDateTime;
class SteadyLabel;

/// Registers the three screens with the configuration window.
void InstallCardScreens();

// Edits two things that are loaded, flagged and stored apart from each other: the card's monitor
// relay and one input of the card at a time.
class GioScreen : public ConfigScreen
{
  public:
    GioScreen(frmSystemConfig& window, QWidget* parent);
    QWidget* Frame() override;
    void Show(bool tabChanged) override;
    bool Save() override;
    bool Changed() const override;
    bool PageStep(int delta) override;
    void SetAudioGroupNames() override;

    void ShowGIOScreen(bool tabChanged);
    void FillGIOBoxes();
    void SetUpForGIO();
    // Answers true when nothing was changed. False means the current input must stay on show,
    // because its values were refused, declined or not stored.
    bool SaveGIOInfo();
    void FillMonitorBoxes();
    // False only when the store failed; a user who declines gets the stored relay back and the
    // answer true.
    bool SaveGIOMonitor();

    QGroupBox* frameGIO = nullptr;
    QGroupBox* frameMonitorButtons = nullptr;
    QCheckBox* chkMonitorpress = nullptr;
    QLabel* lblMonRelay = nullptr;
    QComboBox* cboMonGraphRelay = nullptr;
    QGroupBox* frameInputs = nullptr;
    QLabel* lblInputNumber = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QComboBox* cboInputType = nullptr;
    // Indexed by the leading number of the input type, 0 to 8, as are the pages of typeStack and
    // the entries of kindGrids_.
    std::array<QGroupBox*, 9> frameGIOType{};
    /// Holds the input-type frames one above the other, one on show, with
    /// the room of the largest.
    QStackedLayout* typeStack = nullptr;
    // Basic
    QComboBox* cboGIO1Value = nullptr;
    QComboBox* cboGIO1Action = nullptr;
    QComboBox* cboGIO1Group = nullptr;
    QComboBox* cboGIO1Priority = nullptr;
    QLabel* lblGIO1Action = nullptr;
    QLabel* lblGIO1Group = nullptr;
    QLabel* lblGIO1Priority = nullptr;
    // Tells of the CPU revision that some input values need on system type 3; empty for the rest.
    QLabel* lblInput1Note = nullptr;
    // Security
    QCheckBox* chkGIO2Activate = nullptr;
    QComboBox* cboGIO2AdminDay = nullptr;
    QComboBox* cboGIO2AdminNight = nullptr;
    QLineEdit* txtGIO2Id = nullptr;
    // Direct station selection
    QComboBox* cboGIO3AdminDay = nullptr;
    QComboBox* cboGIO3AdminNight = nullptr;
    // The four station lists (this one and those of kinds 5, 6 and 7) hold the same codes and are
    // refilled by ShowGIOScreen, not through lists_.
    QComboBox* cboGIO3ArchNo = nullptr;
    QLabel* lblGIO3Board = nullptr;
    // Page
    QComboBox* cboGIO4Admin = nullptr;
    QComboBox* cboGIO4Priority = nullptr;
    QComboBox* cboGIO4Audio = nullptr;
    // Background music
    QComboBox* cboGIO5Source = nullptr;
    QLabel* lblGIO5Priority = nullptr;
    QComboBox* cboGIO5Priority = nullptr;
    QComboBox* cboGIO5ArchNo = nullptr;
    QLabel* lblGIO5Board = nullptr;
    // Call
    QComboBox* cboGIO6ArchNo = nullptr;
    QLabel* lblGIO6Board = nullptr;
    QComboBox* cboGIO6Admin = nullptr;
    QComboBox* cboGIO6Priority = nullptr;
    // ADA clear
    QComboBox* cboGIO7ArchNo = nullptr;
    QLabel* lblGIO7Board = nullptr;
    // Voice
    QComboBox* cboGIO8NumPlays = nullptr;
    QLabel* lblGIO8Phrase = nullptr;
    QComboBox* cboGIO8Phrase = nullptr;
    QLabel* lblGIO8Group = nullptr;
    QComboBox* cboGIO8Group = nullptr;
    QLabel* lblGIO8Priority = nullptr;
    QComboBox* cboGIO8Priority = nullptr;
    QLabel* lblGIO8Interval = nullptr;
    QLineEdit* txtGIO8Min = nullptr;
    QLabel* lblGIO8Colon = nullptr;
    QLineEdit* txtGIO8Sec = nullptr;
    // Serves both interval boxes and holds the current field's value negated, which is why its
    // range runs from -59 to 0.
    QScrollBar* GIO8VSTime = nullptr;
    QLabel* lblGIO8IntervalMax = nullptr;
    // Holds the two boxes, the colon, the spin bar and the note on the maximum, so the whole
    // interval takes one cell of the grid.
    QWidget* lblGIO8IntervalBack = nullptr;

  private:
    void build();
    void HScroll2_Change();
    void cboInputType_click();
    void cboGIO1Value_Click();
    // Shows the place of the chosen station in the label beside the list and marks the input as
    // changed.
    void archClick(QComboBox* list, QLabel* label);
    /// A fill's choice of station: the list's click handler runs as for a
    /// user's choice, also when the entry was already the current one.
    void pickArch(QComboBox* list, int index);
    void cboGIO8NumPlays_Click();
    void intervalChange(QLineEdit* box);
    // Sets both boxes and the spin bar without their handlers treating it as typing.
    void setInterval(const QString& minutes, const QString& seconds);
    void mark();
    // Collects the boxes of every kind, not just the one on show; show is its counterpart.
    GioValues values() const;
    // Not to be confused with Show: this one only puts decoded values into the boxes of their
    // kind.
    void show(const GioValues& v);
    // Returns the scroll bar and the tab to the input still being edited, after a store that did
    // not go through.
    void putBack();
    int slot() const;
    void fillLists();
    /// Gives the labels' and the lists' columns of every input kind the
    /// width of the widest of any kind.
    void alignKinds();

    // A reference, so the window has to outlive the screen.
    frmSystemConfig& w_;
    std::array<QGridLayout*, 9> kindGrids_{};
    clsDateTime* IntervalField = nullptr;
    // Pairs a list with the ConfigLists member that fills it. build collects the pairs and
    // fillLists works through them.
    std::vector<std::pair<QComboBox*, ChoiceList ConfigLists::*>> lists_;
    // Set by the first fillLists, which Show then skips.
    bool listsFilled_ = false;
};

// Leaves PageStep and SetAudioGroupNames as ConfigScreen has them.
class RomScreen : public ConfigScreen
{
  public:
    RomScreen(frmSystemConfig& window, QWidget* parent);
    QWidget* Frame() override;
    void Show(bool tabChanged) override;
    bool Save() override;
    bool Changed() const override;

    void ShowROMScreen();
    void FillROMBoxes();
    bool SaveROMInfo();

    QGroupBox* frameROM = nullptr;
    QComboBox* cboROMPort = nullptr;
    QGroupBox* frameROM1 = nullptr;
    QComboBox* cboROMBaud = nullptr;
    QCheckBox* chkROMSysMsg = nullptr;
    QCheckBox* chkROMEmergency = nullptr;
    QCheckBox* chkROMSecurity = nullptr;
    QCheckBox* chkROMNormal = nullptr;
    QCheckBox* chkROMHardware = nullptr;
    QGroupBox* frameROM2 = nullptr;
    QComboBox* cboROM2Admin = nullptr;

  private:
    void cboROMPort_Click();
    frmSystemConfig& w_;
};

// Like RomScreen, overrides just the four common calls and has a private handler for its port
// list.
class ClockScreen : public ConfigScreen
{
  public:
    ClockScreen(frmSystemConfig& window, QWidget* parent);
    QWidget* Frame() override;
    void Show(bool tabChanged) override;
    bool Save() override;
    bool Changed() const override;

    void ShowSERScreen();
    void FillSerBoxes();
    bool SaveSERInfo();

    QGroupBox* frameSer = nullptr;
    QGroupBox* frameBCDClock = nullptr;
    QLabel* lblBCDDirection = nullptr;
    QComboBox* cboBCDDir = nullptr;
    QLabel* lblBCDType = nullptr;
    QComboBox* cboBCDType = nullptr;
    QComboBox* cboBCDClock1 = nullptr;
    SteadyLabel* lblClock1Desc = nullptr;
    QComboBox* cboBCDClock2 = nullptr;
    SteadyLabel* lblClock2Desc = nullptr;
    QGroupBox* frameSMDR = nullptr;
    QComboBox* cboSMDRPort = nullptr;
    QLabel* lblSMDFBaud = nullptr;
    QComboBox* cboSMDRBaud = nullptr;
    QCheckBox* chkSMDRSysMsg = nullptr;
    QCheckBox* chkEmergency = nullptr;
    QCheckBox* chkSecurity = nullptr;
    QCheckBox* chkSMDRNormal = nullptr;
    QCheckBox* chkSMDRHardware = nullptr;

  private:
    void cboSMDRPort_Click();
    frmSystemConfig& w_;
};

} // namespace qmb
