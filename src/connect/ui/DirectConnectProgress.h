#pragma once
// The small window shown while a direct connection tries the port: a moving
// bar and a Cancel button that stops the tries.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qmb
{

class DirectConnectProgress : public QDialog
{
  public:
    /// Shown at once, above every other window of the program; no owner, so
    /// that the disabled main window does not disable it.
    DirectConnectProgress();
    ~DirectConnectProgress() override;

    /// True once Cancel was pressed (or the window closed).
    bool Cancelled() const { return cancelled_; }

    QLabel* lblStatus = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    void reject() override;

  private:
    bool cancelled_ = false;
};

} // namespace qmb
