#pragma once
// The program's one main window: it hosts every editor as a child window,
// keeps the menus and the toolbar in step with the open configuration and
// the link, and offers the shared services of IMainWindow to the logic.
#include "core/MainServices.h"
#include "shell/MenuRules.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

class QAction;
class QDialog;
class QEventLoop;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace qmb {

class IEditorWindow;

class frmMaine : public QMainWindow, public IMainWindow {
public:
    explicit frmMaine(QWidget* parent = nullptr);
    ~frmMaine() override;

    /// Called once the window has unloaded after its close questions; the
    /// program's entry ends the event loop here.
    std::function<void()> onUnloaded;

    // --- Shared services -------------------------------------------------
    void SetStatusMsg(const QString& text) override;
    void SetConnectMsg(const QString& text) override;
    void BeginWait(const QString& text) override;
    void EndWait() override;
    bool WaitAMoment(int ms) override;
    void SetSavePossible(bool possible = true) override;
    void UpdateFileSaveOption() override;
    void DisableMenus() override;
    void EnableMenus() override;
    void DisableButtons();
    void EnableButtons();
    void AddMRU(const QString& folder) override;
    void RefreshEditors() override;
    void StartHeartbeat() override;
    void StopHeartbeat() override;
    void ResetHeartbeat();
    void RunMenuCommand(const QString& item) override;
    void SetStartupChecked(bool ticked) override;
    void SetSerialPollEnabled(bool on) override;

    // --- Menu states ---------------------------------------------------------
    /// Menus, toolbar, caption and configuration state with no configuration open.
    void FileClose_DoMenu_Options();
    /// Menus, toolbar and caption for the open configuration.
    void FileOpen_DoMenu_Options();
    /// Re-applies the rules that follow the card set (after Configuration > Cards).
    void CardSet_DoMenu_Options();
    /// Link menus for a controller that is now connected / no link.
    void MenuConnected(int linkType, bool romCardFitted);
    void MenuNotConnected();
    /// Applies a plan of menu settings.
    void ApplyPlan(const MenuPlan& plan);

    // --- Child windows -------------------------------------------------------
    /// Adds a child window (an editor or a link window) to the work area and shows it.
    QMdiSubWindow* AddChild(QWidget* child);
    /// Closes windows newest first. mode 0: all, 1: all but link windows,
    /// 2: link windows only. keepChanges false drops unsaved edits; askSave
    /// decides whether each editor asks before saving. True when no window
    /// of the mode's kind is left.
    bool closeAllForms(int mode, bool keepChanges, bool askSave);
    bool FormsAllClosed(int mode) const;
    /// Asks every changed editor, oldest first, to save; stops at the first failure.
    bool SaveAllOpenChildren();
    /// Open child windows in load order.
    QList<QWidget*> Children() const;
    QMdiArea* mdiArea() const { return mdi_; }

    // --- Commands ------------------------------------------------------------
    /// Installs the handler that a menu item (or toolbar button) runs.
    void SetCommandHandler(const QString& item, std::function<void()> handler);
    /// True when choosing the item runs a command (installed or the window's own).
    bool HasCommand(const QString& item) const;
    void mnuHelpContents_Click();
    void mnuFileExit_Click();
    void mnuWindowCascade_Click();
    void mnuHelpAbout_Click();
    void mnuDebug_Click();
    void mnuSMDR_Click();
    void mnuStartup_Click();
    void mnuChangePswd_Click();
    void OpenMRUFile(const QString& folder);

    // --- Named parts -------------------------------------------------------
    QAction* Item(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QAction* Button(const QString& key) const;
    QString CurrentFolder() const { return currentFolder_; }
    void SetCurrentFolder(const QString& folder) { currentFolder_ = folder; }
    QTimer* timerHeartbeat = nullptr;
    QTimer* tmr100msHack = nullptr;
    QTimer* timerfor8Min = nullptr;
    int ROMLockMinutes = 0;
    bool OfferSendOnClose = true;

    /// The captions of the four recent-folder entries.
    std::array<QString, 4> RecentFolders() const;
    void SetRecentCaption(int index, const QString& folder);
    /// Ticks of the timers, left to the link's handlers.
    std::function<void()> onHeartbeat;
    std::function<void()> onSerialPoll;
    std::function<void()> onRomLockTick;
    /// Opens a configuration folder by path (the file area installs it).
    std::function<void(const QString& folder)> onOpenMRUFile;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void MDIForm_Load();
    bool MDIForm_QueryUnload();
    void FormUnload();
    void tbToolBar_ButtonClick(const QString& key);
    void runCommand(const QString& item);
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr);
    QMenu* addMenu(QMenu* parent, const char* name, const char* caption);
    void addSeparator(QMenu* menu, const char* name);
    void addButton(const char* key, const char* caption, const char* tip, const char* command);
    void refreshRecentVisibility();
    void tickClock();

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::map<QString, QAction*> items_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QAction*> buttons_;
    QList<QAction*> buttonOrder_;
    std::map<QString, std::function<void()>> handlers_;
    std::array<QLabel*, 4> panels_{};
    /// The status texts that the waits under way covered, innermost last.
    QStringList waitCovered_;
    /// The box of a wait the user may stop, once it has lasted a moment.
    QPointer<QDialog> waitBox_;
    QEventLoop* waitLoop_ = nullptr;
    bool waitStopped_ = false;
    qint64 waitedMs_ = 0;
    QTimer* clock_ = nullptr;
    QString currentFolder_;
    std::array<bool, 6> menuWasEnabled_{};
    std::vector<bool> buttonWasEnabled_;
    int comport_ = 1;
    bool unloading_ = false;
};

/// The one main window of the run (null before start-up creates it).
frmMaine* MainWindow();
void SetMainWindow(frmMaine* window);

} // namespace qmb
