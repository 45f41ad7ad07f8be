#pragma once
// "Connect": chooses a controller from the address book (or an address typed
// by hand) and runs the network connect sequence. It closes itself after a
// successful connection; Connected tells the caller the outcome.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qmb
{

class frmConnect : public QDialog
{
  public:
    explicit frmConnect(QWidget* owner = nullptr);

    QGroupBox* Frame1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtIP = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdCancel = nullptr;

    void LoadListBox();
    /// Offers to store changed address, port or password into the chosen entry.
    void CheckForAddressMod();
    void List1_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdConnect_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    /// Inserts an entry name at its place (case ignored) after the manual line; its row.
    int insertName(const QString& name);
    /// Fits the list and the Name box to the names the list holds.
    void fitNames();
};

} // namespace qmb
