/*
 * Declares the two LED dialogs and the function that installs them; both take their data while
 * being constructed, so they are ready once created.
 */
#pragma once
// The LED range programming window and the unassigned-LED report.
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qmb
{

class frmMaine;

/// Installs the handlers of mnuLEDSeq and mnuUnassignLEDS.
void InstallLedCommands(frmMaine& main);

class frmLEDSeq : public QDialog
{
  public:
    explicit frmLEDSeq(QWidget* parent = nullptr);
    QLabel* lblGraphics = nullptr;
    QComboBox* cboGraphics = nullptr;
    QComboBox* cboLED = nullptr;
    QComboBox* cboFrom = nullptr;
    QComboBox* cboTo = nullptr;
    QLabel* lblFStation = nullptr;
    QLabel* lblTStation = nullptr;
    QPushButton* cmdProgram = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    // Called once by the constructor, after the lists have been created.
    void FillBoxes();
    // Checks the station range, then clears or assigns LEDs and reports how far it got.
    void cmdProgram_Click();
};

class frmUnassignLEDS : public QDialog
{
  public:
    explicit frmUnassignLEDS(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstStations = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace qmb
