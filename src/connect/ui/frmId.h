#pragma once
// "System Information": the connected controller's firmware revision, its
// link date and (where the controller shows one) its system ID.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qmb
{

class frmId : public QDialog
{
  public:
    explicit frmId(QWidget* owner = nullptr);

    /// Set before showing; emptied once shown.
    QString SystemID;
    QString SystemRev;
    QString LinkDate;

    QLabel* Label1 = nullptr; ///< "System ID:"
    QLabel* Label2 = nullptr; ///< "Rev:"
    QLabel* Label3 = nullptr; ///< "Link Date:"
    QLabel* lblID = nullptr;
    QLabel* lblRev = nullptr;
    QLabel* lblLink = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
};

} // namespace qmb
