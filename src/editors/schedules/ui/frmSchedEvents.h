#pragma once
// The event dialog: one timed event's time, action, duration or relay,
// priority, message and groups. The caller sets the public values, shows the
// dialog modally and reads them back; an empty EventTime means Cancel.
#include "editors/schedules/EventRecord.h"
#include "startup/VoiceChipImage.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace qmb
{

class clsDateTime;

class frmSchedEvents : public QDialog
{
  public:
    /// phrases: the schedules window's phrase table (descriptions of the lists).
    explicit frmSchedEvents(const PhraseCatalog& phrases, QWidget* parent = nullptr);

    bool AddingEvent = true;
    QString EventTime;
    std::int32_t EventAction = 0;
    std::int32_t EventDuration = 0;
    std::int32_t EventPhrase = 0;
    std::int32_t EventRelay = 0;
    std::int32_t EventPriority = 4;
    std::int32_t EventMsg = 0;
    QString GetEventGroups(int index) const;
    void LetEventGroups(int index, const QString& value);

    QLineEdit* txtHour = nullptr;
    QLineEdit* txtMin = nullptr;
    QScrollBar* VSTime = nullptr;
    QComboBox* cboAction = nullptr;
    QLabel* lblDuration = nullptr;
    QComboBox* cboDuration = nullptr;
    QComboBox* cboRelayDuration = nullptr;
    QLabel* lblPriority = nullptr;
    QComboBox* cboPriority = nullptr;
    QLabel* lblRelay = nullptr;
    QComboBox* cboRelay = nullptr;
    QLabel* lblMessage = nullptr;
    QComboBox* cboMessage = nullptr;
    QLabel* lblGroups = nullptr;
    QListWidget* lbGroups = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* frameEvent = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void cboAction_Click();
    void FillGroupsList();
    void txtGotFocus(int kind);
    void txtLostFocus(int kind);
    void txtChange(int kind);
    void VSTime_Change();
    int itemCode(const QComboBox* combo) const;

    const PhraseCatalog& phrases_;
    std::array<QString, kMaxEventGroups + 1> groups_;
    clsDateTime* dt_ = nullptr;
    int previousAction_ = 0;
    int currentField_ = 0;
    bool hasPriority_ = false;
    bool hasVoice_ = false;
    bool hasRA_ = false;
    bool loaded_ = false;
};

} // namespace qmb
