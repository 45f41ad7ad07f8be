#pragma once
// The Schedules window: one tab per schedule over one set of controls (name,
// weekday boxes, the event grid and its buttons). The name and weekday boxes
// are stored on tab change, on close and when the main window asks; events
// are written at once by their commands.
#include "editors/schedules/EventRecord.h"
#include "editors/schedules/EventText.h"
#include "editors/schedules/ScheduleStore.h"
#include "shell/ui/EditorWindow.h"
#include "startup/VoiceChipImage.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qmb
{

class RowTabBar;

class frmScheds : public EditorWindow
{
  public:
    explicit frmScheds(QWidget* parent = nullptr);

    bool SaveData() override;
    void FillSchedMain(int tab);
    void SaveSchedMain(int tab, bool& ok);
    void SetTabCaption(int tab, const QString& name);
    void SetMainChanged();
    void SetSchedChanged();

    // The event grid (event rows count from 1; row 0 stands for "no event").
    void FillEvents(int schedule);
    bool AddEditGridRow(int row, const GridRowValues& values);
    void SortGrid();
    void SelectCurrentRow();
    /// After an event was stored: the list refilled or re-sorted, and the
    /// event's row made current and scrolled into view.
    void ShowStoredEvent(int schedule, const QString& time, bool reload);
    int GridRows() const; ///< event rows + the header row
    int CurrentRow() const;
    void SetCurrentRow(int row);
    QString CellText(int row, int col) const;

    // Event commands.
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdCopy_Click();
    void cmdView_Click();
    void cmdArchive_Click();
    void cmdLoad_Click();
    bool AddEditEvent(int schedule, const EventInput& in, bool& reload);
    bool RemoveEvent(int schedule, int row, bool& reload);
    int TimeExists(const QString& time) const;
    void SetAddButtons();

    int CurrentSchedule() const;
    const ScheduleCaps& Caps() const { return caps_; }
    const GridColumns& Columns() const { return cols_; }
    const PhraseCatalog& Phrases() const { return phrases_; }

    RowTabBar* SSTab1 = nullptr;
    QWidget* frameMain = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QGroupBox* frameDays = nullptr;
    std::array<QCheckBox*, kScheduleDays> chkDays{}; ///< chkSun .. chkSat, chkHol
    QGroupBox* frameEvents = nullptr;
    QTableWidget* grdSched = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdArchive = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;
    QToolButton* cmdView = nullptr;

    /// Asks for an archive's path (save: the Archive dialog; else the Load
    /// dialog) under the dialog's title ("" for the platform's own); "" when
    /// cancelled. Tests replace it.
    std::function<QString(bool save, const QString& title, const QString& defaultName)> PickFile;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void SSTab1_Click(int previous);
    GridRowValues rowValues(int row) const;
    /// A schedule's new name on its tab and in an open calendar's list.
    void ShowScheduleName(int tab, const QString& name);

    ScheduleCaps caps_;
    GridColumns cols_;
    PhraseCatalog phrases_{};
    EventInput defaults_;
    bool filling_ = true;
    bool placed_ = false;
    bool closing_ = false;
    bool archiveTitled_ = false; ///< the file dialog is titled "Archive" once the archive command has run
    int shownTab_ = 0;
};

} // namespace qmb
