/*
 * Dialog that builds and connects its own controls and changes the password only from its Accept
 * handler, so Cancel leaves it as it was.
 */
#pragma once
// Sets, changes or removes the tool's login password (File > Change Password).
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb {

class frmChangePswd : public QDialog {
public:
    explicit frmChangePswd(QWidget* parent = nullptr);

    QCheckBox* chkRequire = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // Acts only on the two password fields, when they gain the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkRequire_Click();
    void cmdAccept_Click();
};

} // namespace qmb
