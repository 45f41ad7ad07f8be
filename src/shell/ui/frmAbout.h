#pragma once
// Help > About: title, version, release date and the legal lines of the build.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qmb {

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyLabel = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblReleased = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private:
    void cmdSysInfo_Click();
};

} // namespace qmb
