#pragma once
// The welcome window of a user's first start: it offers the set-ups a link
// to a controller needs (serial port, network address book, modem numbers).
// The set-up windows belong to the connection area, which installs them in
// FirstStartActions() at start; an action left empty does nothing.
#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace qmb
{

struct FirstStartSetups {
    /// Each shows its set-up window modally over the given owner.
    std::function<void(QWidget* owner)> comport;
    std::function<void(QWidget* owner)> network;
    std::function<void(QWidget* owner)> modem;
};
FirstStartSetups& FirstStartActions();

class frmFirstStart : public QDialog
{
  public:
    explicit frmFirstStart(QWidget* owner = nullptr);

    QLabel* lblIntro = nullptr;
    QFrame* frmActions = nullptr;
    QPushButton* cmdComport = nullptr;
    QPushButton* cmdNetwork = nullptr;
    QPushButton* cmdModem = nullptr;
    QPushButton* cmdClose = nullptr;

    void FormLoad();
    void cmdComport_Click();
    void cmdNetwork_Click();
    void cmdModem_Click();
    void cmdClose_Click();
};

} // namespace qmb
