#pragma once
// The "Transfer Audio Files" window: the controller's recorded announcements
// above, the wave files of a local folder below, and the commands that move,
// delete, preview and describe them. What the commands do is in
// AnnouncementTransfer; this window shows its two lists and runs controller
// commands through the command timer.
#include "audio/AnnouncementTransfer.h"
#include "audio/AudioCommandTimer.h"

#include <QDialog>
#include <QIcon>
#include <QMap>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QToolButton;

namespace qmb
{

class clsEditGrid;

class frmTransferRA : public QDialog
{
  public:
    /// The audio object keeps its files in cachePath ("" for the per-user cache).
    explicit frmTransferRA(QWidget* owner = nullptr, const QString& cachePath = QString());
    ~frmTransferRA() override;

    QString SystemIP;
    QString SystemPasswd;

    void SetStatusMsg(const QString& text);
    QString StatusMsg() const;
    bool Working() const { return working_; }
    AnnouncementTransfer& Transfer() { return *transfer_; }
    AudioCommandTimer& Timer() { return *timer_; }

    // Controls (object names as the window's parts are called).
    QGroupBox* frameSystem = nullptr;
    QLabel* lblTimeAvail = nullptr;
    QToolButton* cmdEditSystem = nullptr;
    QPushButton* cmdAllSystem = nullptr;
    QPushButton* cmdNoneSystem = nullptr;
    QToolButton* cmdPreviewSystem = nullptr;
    QToolButton* cmdRefreshSystem = nullptr;
    QToolButton* cmdDeleteSystem = nullptr;
    QTableWidget* grdSystem = nullptr;
    QToolButton* cmdReceive = nullptr;
    QToolButton* cmdSend = nullptr;
    QToolButton* cmdCancel = nullptr;
    QCheckBox* chkProcessAudio = nullptr;
    QGroupBox* frameLocal = nullptr;
    QLineEdit* txtPath = nullptr;
    QToolButton* cmdBrowse = nullptr;
    QToolButton* imgShortcut = nullptr;
    QPushButton* cmdAllLocal = nullptr;
    QPushButton* cmdNoneLocal = nullptr;
    QToolButton* cmdPreviewLocal = nullptr;
    QToolButton* cmdRefreshLocal = nullptr;
    QToolButton* cmdDeleteLocal = nullptr;
    QTableWidget* grdLocal = nullptr;
    QLineEdit* txtLocal = nullptr;
    QStatusBar* sb1 = nullptr;
    QMap<QString, QIcon> ImageList1;
    clsEditGrid* CellEditor() const { return editor_.get(); }

    // Handlers (each does nothing while the window works, except Stop and the folder picture).
    void cmdSend_Click();
    void cmdReceive_Click();
    void cmdCancel_Click();
    void cmdAllSystem_Click();
    void cmdNoneSystem_Click();
    void cmdRefreshSystem_Click();
    void cmdDeleteSystem_Click();
    void cmdPreviewSystem_Click();
    void cmdEditSystem_Click();
    void cmdBrowse_Click();
    void imgShortcut_Click();
    void cmdAllLocal_Click();
    void cmdNoneLocal_Click();
    void cmdRefreshLocal_Click();
    void cmdDeleteLocal_Click();
    void cmdPreviewLocal_Click();
    /// A mouse press on a list at a viewport position.
    void GridMouseDown(QTableWidget* grid, const QPoint& pos);

    void SetFormWorking(bool allowCancel, const QString& message);
    void SetFormNormal(const QString& message);
    void ClearPreviousResults();
    bool GetPreviewState(QTableWidget* grid) const;
    void SetInitColumnForLocal();
    void SetInitColumnForSystem();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void setupGrid(QTableWidget* grid, const QStringList& titles, const QList<int>& widths);
    void drawRow(ListSide side, int index);
    void drawList(ListSide side);
    void showRow(ListSide side, int index);
    void SetControlsForLocal();
    void SetControlsForSystem();
    void SetStatusOnLostFocus(const QString& partner);
    void LocalColumnHint();
    void SetupCellEditor();
    void LocalEditEnded();
    void collapse(QTableWidget* grid);
    /// Puts the window in working mode for the command and arms the timer.
    void startCommand(int command);
    bool localFolderPresent() const;
    /// The All and None buttons of a list.
    void checkAll(ListSide side, bool on);
    bool runCommand(int command, QString& message);
    bool LaunchEditForm(QString& message);
    void fillLocal();

    std::unique_ptr<AnnouncementTransfer> transfer_;
    std::unique_ptr<AudioCommandTimer> timer_;
    std::unique_ptr<clsEditGrid> editor_;
    QLabel* statusPanel_ = nullptr;
    bool working_ = false;
    bool loaded_ = false;
};

} // namespace qmb
