#pragma once
// The dialling-plan and station-range dialogs: sequential codes, copy
// station, wiring-fault detection, the unassigned-codes report and the
// special code lists.
#include "core/ui/StationPickCombo.h"
#include "editors/dialplan/StationPicks.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qmb
{

class frmArchSeq : public QDialog
{
  public:
    explicit frmArchSeq(QWidget* parent = nullptr);
    QComboBox* cboFrom = nullptr;
    QComboBox* cboTo = nullptr;
    QLabel* lblFStation = nullptr;
    QLabel* lblTStation = nullptr;
    QLineEdit* txtArch = nullptr;
    QPushButton* cmdProgram = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    void cmdProgram_Click();
};

class frmCopyStation : public QDialog
{
  public:
    explicit frmCopyStation(QWidget* parent = nullptr);
    /// The station to preselect as FROM; refills the lists.
    void setInitialStation(int id);
    QComboBox* cboFrom = nullptr;
    QComboBox* cboStart = nullptr;
    QComboBox* cboStop = nullptr;
    QLabel* lblFromStation = nullptr;
    QLabel* lblStartStation = nullptr;
    QLabel* lblStopStation = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    void FillBoxes();
    void cmdCopy_Click();
    int initialStation_ = 1;
};

class frmWiringSeq : public QDialog
{
  public:
    explicit frmWiringSeq(QWidget* parent = nullptr);
    QComboBox* cboFrom = nullptr;
    QComboBox* cboTo = nullptr;
    QLabel* lblFromStation = nullptr;
    QLabel* lblToStation = nullptr;
    QPushButton* cmdEnable = nullptr;
    QPushButton* cmdDisable = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    void SetWiringVals(bool value);
};

class frmUnassignArchs : public QDialog
{
  public:
    explicit frmUnassignArchs(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstStations = nullptr;
    QPushButton* cmdOK = nullptr;
};

/// One code typed and tested for a special list.
class frmArchNumber : public QDialog
{
  public:
    /// arch: the code to show ("" for a new one); currArchs: the list's codes now.
    frmArchNumber(const QString& arch, const QStringList& currArchs, QWidget* parent = nullptr);
    /// The accepted code, "" when the dialog was left otherwise.
    QString ArchVal;
    QLineEdit* txtArch = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void cmdOK_Click();
    QStringList currArchs_;
    QString InitialArch;
    bool Enhanced = false;
};

class frmSpecialList : public QDialog
{
  public:
    explicit frmSpecialList(QWidget* parent = nullptr);
    bool InfoChanged = false;
    QTabWidget* SSTab1 = nullptr;
    QListWidget* lstArchNo[2] = {};
    QPushButton* cmdAdd[2] = {};
    QPushButton* cmdEdit[2] = {};
    QPushButton* cmdDelete[2] = {};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QStringList entries(int i) const;
    void setEntries(int i, const QStringList& codes, int select);
    void cmdAdd_Click(int i);
    void cmdEdit_Click(int i);
    void cmdDelete_Click(int i);
    void SetChanged();
    bool Loading = false;
};

} // namespace qmb
