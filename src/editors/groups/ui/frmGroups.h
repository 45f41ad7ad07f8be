#pragma once
// The group membership dialogs: audio groups (frmAudio) and time groups
// (frmTimeGroup) edit one group at a time, and the music groups
// (frmMusicGroups) one aux source per tab. Each stores the shown group
// itself, on a group change and when it closes, without asking.
#include "editors/groups/GroupMembers.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace qmb
{

class StationCheckList;

/// What the group dialogs share: the station list, its views and sort
/// order, the name box, All and None, and the change marks.
class GroupListDialog : public QDialog
{
  public:
    bool InfoChanged() const { return infoChanged_; }

    StationCheckList* lv1 = nullptr;
    QLabel* lblView = nullptr;
    QComboBox* cboView = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QPushButton* cmdClose = nullptr;

  protected:
    GroupListDialog(MemberKind kind, QWidget* parent);
    /// Station list, views and the sort setting, as every group dialog opens them.
    void SetupList();
    void SetChanged();
    void SetAllChecks(bool on);
    /// Ticks the shown group's members.
    void ShowMembers(int group);
    /// Stores the marked edits of a group; false when the write failed.
    bool StoreGroup(int group);
    void ClearMarks();
    /// The close every way: stores and closes; a store that fails is told
    /// once, with the word that the last edits were not stored.
    void TryClose();
    void reject() override { TryClose(); }
    void keyPressEvent(QKeyEvent* event) override;

    MemberKind kind_;
    const char* module_;
    bool loading_ = false;
    bool closing_ = false;
    bool checksChanged_ = false;
    bool nameChanged_ = false;
    bool infoChanged_ = false;
    bool enhanced_ = false;
    int numCards_ = 0;
    std::vector<GroupStation> stations_;
    QString storedName_;

  private:
    virtual bool SaveData() = 0;
    virtual void AfterClose() {}
};

class frmGroups : public GroupListDialog
{
  public:
    /// kind Audio: frmAudio, "Audio Groups"; Time: frmTimeGroup, "Time Groups".
    frmGroups(MemberKind kind, QWidget* parent = nullptr);

    QLabel* lblGroup = nullptr;
    QComboBox* cboGroup = nullptr;
    QLabel* lblCode = nullptr;

    int CurGroupIndex() const { return curGroupIndex_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool SaveData() override;
    void AfterClose() override;
    void FillBoxes();
    void cboGroup_Click();
    int curGroupIndex_ = -1;
};

class frmMusicGroups : public GroupListDialog
{
  public:
    /// sourcesOn answers the System Features window's source switches while
    /// that window is open, and nothing otherwise.
    explicit frmMusicGroups(std::function<std::optional<std::array<bool, 3>>()> sourcesOn = {},
                            QWidget* parent = nullptr);

    QTabBar* SSTab1 = nullptr;
    QLabel* lblDisabled = nullptr;
    QLabel* lblAudio = nullptr;
    QComboBox* cboAudio = nullptr;
    QPushButton* cmdAdd = nullptr;

    int CurSource() const { return curSource_; }

  private:
    bool SaveData() override;
    void AfterClose() override;
    void FillBoxes(int source);
    void SSTab1_Click();
    void cmdAdd_Click();
    int curSource_ = 0;
    bool resettingTab_ = false;
    std::array<bool, 3> sourceAvail_{};
};

} // namespace qmb
