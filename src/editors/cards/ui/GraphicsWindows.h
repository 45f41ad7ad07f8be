#pragma once
// The station windows of the graphics cards, opened from the station screen.
#include <QDialog>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qmb
{

/// Lets the station screen's graphics buttons open their windows.
void InstallGraphicsWindows();

/// The frame the graphics windows share: one station's data, OK stores,
/// Cancel discards, and closing by the close box stores without asking.
class GraphicsStationWindow : public QDialog
{
  public:
    void done(int r) override;
    bool IsChanged() const { return Changed; }

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    GraphicsStationWindow(const char* name, const QString& title, int stationId, QWidget* parent);
    /// The window's main layout; the body goes in first, then AddButtons().
    QVBoxLayout* outer() const { return Outer; }
    /// Adds the OK/Cancel row below the body and connects it.
    void AddButtons();
    /// Starts filling: centres the window and takes the owner's icon.
    void BeginLoad();
    /// Shows the stored data and ends filling with nothing changed.
    void FinishLoad();
    /// Enables the card-dependent controls when a card is chosen; counts as a change.
    void EnableForCard(QComboBox* card, std::initializer_list<QWidget*> controls);
    void SetChanged();
    virtual void FillBoxes() = 0;
    virtual bool SaveData() = 0;
    /// Stores the edits when the window closes; true when stored.
    virtual bool SaveOnClose();

    int StationID;
    bool Changed = false;
    bool Filling = true;

  private:
    QVBoxLayout* Outer = nullptr;
};

class frmGraphicsOut : public GraphicsStationWindow
{
  public:
    explicit frmGraphicsOut(int stationId, QWidget* parent = nullptr);

    QLabel* lblCard = nullptr;
    QComboBox* cboCard = nullptr;
    QLabel* lblLED = nullptr;
    QComboBox* cboLED = nullptr;
    QLabel* lblRing = nullptr;
    QComboBox* cboRing = nullptr;
    QLabel* lblConnect = nullptr;
    QComboBox* cboConnect = nullptr;

  private:
    void FillBoxes() override;
    bool SaveData() override;
    void cboCard_Click();
};

class frmGraphicsRelay : public GraphicsStationWindow
{
  public:
    explicit frmGraphicsRelay(int stationId, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cboCard = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboRelay = nullptr;
    QCheckBox* chkActivate = nullptr;

  private:
    void FillBoxes() override;
    bool SaveData() override;
    void cboCard_Click();
};

class frmGraphicsInput : public GraphicsStationWindow
{
  public:
    explicit frmGraphicsInput(int stationId, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* lblInputDay = nullptr;
    QComboBox* cboInputDay = nullptr;
    QLabel* lblInputNight = nullptr;
    QComboBox* cboInputNight = nullptr;
    QLabel* lblMsg = nullptr;

  private:
    void FillBoxes() override;
    bool SaveData() override;
    bool SaveOnClose() override;
};

} // namespace qmb
