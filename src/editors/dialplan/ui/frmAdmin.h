/*
 * Declares a window whose single set of controls serves every station in turn, so the private
 * state has to say whose values they hold. The control pointers are null until the constructor
 * creates the widgets, which Qt's parent ownership then deletes. SaveUi is only declared here, so
 * its dialogs stay out of this header.
 */
#pragma once
// The admin station editor: one set of controls under a tab per admin
// station. Leaving a tab or closing stores the admin station shown.
#include "editors/dialplan/AdminStations.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/EditorWindow.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace qmb
{

class frmAdmin : public EditorWindow, public IVoiceAnnounceView
{
  public:
    explicit frmAdmin(QWidget* parent = nullptr);

    bool SaveData() override;
    void EnableVoiceAnnounce(int adminIndex) override;

    /// The admin station shown (the selected tab).
    int ShownAdmin() const { return shown_; }

    QTabBar* AdminTabs = nullptr;
    QFrame* frameAdmin = nullptr;
    QGroupBox* frameHandsfree = nullptr;
    QLineEdit* txtArchNo = nullptr;
    QComboBox* cboAccessLevel = nullptr;
    QComboBox* cboSecondaryAdmin = nullptr;
    QCheckBox* chkSecondaryAdmin = nullptr;
    QLineEdit* txtCallerID = nullptr;
    QLabel* lblVoiceChip = nullptr;
    QComboBox* cboVoiceChip = nullptr;
    QCheckBox* chkAutoAnswer = nullptr;
    QCheckBox* chkVoiceAnnounce = nullptr;
    QCheckBox* chkOpenLoop = nullptr;
    QCheckBox* chkEmergRing = nullptr;
    QCheckBox* chkHuntGroup = nullptr;
    QComboBox* cboHuntGroup = nullptr;
    QLineEdit* txtHfDirCtl = nullptr;
    QComboBox* cboHfSilence = nullptr;
    QComboBox* cboHfDelay = nullptr;
    QPushButton* cmdDefaults = nullptr;
    QPushButton* cmdClose = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class SaveUi;
    void FillBoxes(int n);
    bool SaveTab(int n);
    void AdminTabs_Click(int index);
    void SetChanged();
    void holdTab(int n);
    AdminValues shownValues() const;

    AdminCaps caps_;
    // Counted from 0. It changes only after the station being left has been dealt with, so during
    // a tab click it lags behind the tab bar.
    int shown_ = 0;
    // While true, SetChanged does nothing.
    bool Loading = false;
    // While true, AdminTabs_Click ignores tab changes.
    bool ResettingTab = false;
};

} // namespace qmb
