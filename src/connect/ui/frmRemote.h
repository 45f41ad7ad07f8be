#pragma once
// "Remote Modem Setup": walks the user through preparing the modem that will
// serve at the controller's end while it is cabled to this computer: the
// modem with DIP switches, the port and a connection test, factory defaults
// and the model's command string (the console), saving, and the outcome.
// "US Robotics "Sportster" modem" shows the DIP-switch positions.
#include "shell/ui/EditorWindow.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb
{

class frmMaine;

class frmUSRobot : public QDialog
{
  public:
    explicit frmUSRobot(QWidget* owner = nullptr);
    std::array<QLabel*, 8> lbl_sw{};
    std::array<QLabel*, 8> txt_sw{};
    QPushButton* cmdOK = nullptr;
    /// Row n shows ten blanks followed by switches[n].
    void Initialize(const std::array<QString, 8>& switches);
};

class frmRemote : public EditorWindow
{
  public:
    /// main: the main window whose menus, buttons and child windows the set-up holds.
    explicit frmRemote(frmMaine* main);
    ~frmRemote() override;

    int SetupStep = 1;
    bool UsingSportster = false;
    int SavedComPort = 1;
    bool StepFailed = false;

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lblCommand = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool SaveData() override { return true; }

    void SetFormEnvironment();
    void cmdYes_Click();
    void cmdNo_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    /// The closing steps (port, poll, windows, menus); run once whatever closed the window.
    void Form_Unload();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void goStep(int step);
    void showSetup(bool on);
    void showSwitches(const std::array<QString, 8>& switches);
    void runConsole();
    std::unique_ptr<frmUSRobot> SwitchWindow;
    QPointer<frmMaine> main_;
    bool unloaded_ = false;
};

/// Opens the set-up as a child window of the main window.
frmRemote* ShowRemoteModemSetup(frmMaine& main);

} // namespace qmb
