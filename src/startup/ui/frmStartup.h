#pragma once
// The start-up window (first action: new, open or communicate) and the
// communicate window (cable, modem or network). Both only call the main
// window's commands, as the menus do.
#include "startup/ui/Logos.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace qmb {

/// The side of an option's picture in the start's windows.
inline constexpr int kOptionPictureSide = 32;
/// The picture of an option of the start's windows ("imgNew", "imgOpen",
/// "imgCommunicate", "imgDirect", "imgModem", "imgNetwork"), kOptionPictureSide
/// pixels square at the given device pixel ratio: an icon that has no
/// picture that large is scaled up to it.
QPixmap OptionPicture(const char* iconName, qreal ratio);

/// What both choice windows share: three options with icons, OK, Cancel, Help.
class StartupChoiceWindow : public QDialog {
public:
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    LogoSet logos;
    /// The logo shown, placed in the middle of the window's width.
    QLabel* shownLogo = nullptr;

protected:
    StartupChoiceWindow(QWidget* parent, const char* name);
    QRadioButton* addOption(const char* name, const char* caption, const char* iconName);
    /// The common load steps; the extra widget (the check box) is whitened too.
    void finishLoad(QWidget* extra);
    virtual void cmdOK_Click() = 0;

private:
    void cmdHelp_Click();
    QVBoxLayout* optionsLayout_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QList<QWidget*> options_;
};

class frmStartup : public StartupChoiceWindow {
public:
    explicit frmStartup(QWidget* parent = nullptr);
    QRadioButton* optNew = nullptr;
    QRadioButton* optOpen = nullptr;
    QRadioButton* optCommunicate = nullptr;
    QCheckBox* chkShow = nullptr;

protected:
    void cmdOK_Click() override;
    void done(int result) override;

private:
    bool unloaded_ = false;
};

class frmStartupComm : public StartupChoiceWindow {
public:
    explicit frmStartupComm(QWidget* parent = nullptr);
    QRadioButton* optDirect = nullptr;
    QRadioButton* optModem = nullptr;
    QRadioButton* optNetwork = nullptr;

protected:
    void cmdOK_Click() override;
};

} // namespace qmb
