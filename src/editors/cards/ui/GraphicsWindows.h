#pragma once
// The station windows of the graphics cards, opened from the station screen.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qmb
{

/// Lets the station screen's graphics buttons open their windows.
void InstallGraphicsWindows();

class frmGraphicsOut : public QDialog
{
  public:
    explicit frmGraphicsOut(int stationId, QWidget* parent = nullptr);
    void done(int r) override;
    bool IsChanged() const { return Changed; }

    QLabel* lblCard = nullptr;
    QComboBox* cboCard = nullptr;
    QLabel* lblLED = nullptr;
    QComboBox* cboLED = nullptr;
    QLabel* lblRing = nullptr;
    QComboBox* cboRing = nullptr;
    QLabel* lblConnect = nullptr;
    QComboBox* cboConnect = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void FillBoxes();
    bool SaveData();
    void SetChanged();
    void cboCard_Click();

    int StationID;
    bool Changed = false;
    bool Filling = true;
};

class frmGraphicsRelay : public QDialog
{
  public:
    explicit frmGraphicsRelay(int stationId, QWidget* parent = nullptr);
    void done(int r) override;
    bool IsChanged() const { return Changed; }

    QLabel* Label1 = nullptr;
    QComboBox* cboCard = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboRelay = nullptr;
    QCheckBox* chkActivate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void FillBoxes();
    bool SaveData();
    void SetChanged();
    void cboCard_Click();

    int StationID;
    bool Changed = false;
    bool Filling = true;
};

class frmGraphicsInput : public QDialog
{
  public:
    explicit frmGraphicsInput(int stationId, QWidget* parent = nullptr);
    void done(int r) override;
    bool IsChanged() const { return Changed; }

    QGroupBox* Frame1 = nullptr;
    QLabel* lblInputDay = nullptr;
    QComboBox* cboInputDay = nullptr;
    QLabel* lblInputNight = nullptr;
    QComboBox* cboInputNight = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void FillBoxes();
    bool SaveData();
    void SetChanged();

    int StationID;
    bool Changed = false;
    bool Filling = true;
};

} // namespace qmb
