/*
 * Declares the two windows through which link cards are set up: a screen that the configuration
 * window drives through the ConfigScreen interface, and a dialog that pairs a grid and fifteen
 * drop-down lists with a drawn picture. The screen works on one primary slot and three secondary
 * ones, A, B and C. InstallLinkScreen makes the screen known to the configuration window, and
 * InstallCardScreens calls it together with the other card screens.
 */
#pragma once
// The link card screen of the configuration window and the link card
// mapping window with its picture.
#include "editors/cards/LinkCards.h"
#include "editors/stations/ui/ConfigScreen.h"

#include <QDialog>

#include <array>

// Pointers to these Qt classes are all that is needed below, so forward declarations are enough
// without their headers.
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qmb
{

class LinkScreen : public ConfigScreen
{
  public:
    LinkScreen(frmSystemConfig& window, QWidget* parent);
    QWidget* Frame() override;
    void Show(bool tabChanged) override;
    bool Save() override;
    bool Changed() const override;

    void ShowLNKScreen();
    void IntializeLinks();
    bool SaveLinkInfo();
    /// Removes the entry of the slot from each secondary list flagged.
    void RemoveVal(int slot, bool inA, bool inB, bool inC);

    QGroupBox* frameLinkCard = nullptr;
    QLabel* lblPrimaryLink = nullptr;
    QComboBox* cboPrimaryLinks = nullptr;
    QLabel* lblSecondaryLink = nullptr;
    QComboBox* cboSecondaryLinkA = nullptr;
    QComboBox* cboSecondaryLinkB = nullptr;
    QComboBox* cboSecondaryLinkC = nullptr;
    QPushButton* cmdMapping = nullptr;

    int PrimarySlot = 0;
    int SecondarySlotA = 0, SecondarySlotB = 0, SecondarySlotC = 0;
    int PrevPrimarySlot = 0;
    int PrevSecondarySlotA = 0, PrevSecondarySlotB = 0, PrevSecondarySlotC = 0;
    bool IgnoreLinkClick = false;

  private:
    void cboPrimaryLinks_Click();
    void cboSecondaryLink_Click(int k);
    void cmdMapping_Click();
    void showSecondary(bool on);
    void appendSlot(QComboBox* list, int slot);
    // Returns a reference, so that code working on list number k can assign the slot as well as
    // read it.
    int& secondary(int k);
    int& prevSecondary(int k);
    QComboBox* secondaryList(int k) const;

    // Held by reference: the window has to outlive the screen.
    frmSystemConfig& w_;
};

class frmLinkMapping : public QDialog
{
  public:
    explicit frmLinkMapping(QWidget* parent = nullptr);
    // QDialog sends accept, reject and the close button through here, so one override can act on
    // all of them.
    void done(int r) override;
    bool IsChanged() const { return Changed; }
    /// The picture's texts as they are shown.
    const LinkPicture& Picture() const { return picture_; }

    void AddLink(const QString& text);
    void SetupGrid();
    void Updatelabels();
    void AddToLabel(const QString& route, int slot);

    QStringList LinkChoices;

    QGroupBox* frameMapping = nullptr;
    QTableWidget* grdMapping = nullptr;
    std::array<QComboBox*, 15> cboCardList{};
    QGroupBox* frameVisual = nullptr;
    QLabel* lblPri = nullptr;
    QFrame* Shape1 = nullptr;
    std::array<QLabel*, 3> Label1{};
    std::array<QFrame*, 3> feedLines{}; ///< Line2 1, Line2 0, Line3
    QLabel* lblPrimeA = nullptr;
    QLabel* lblPrimeB = nullptr;
    QLabel* lblPrimeC = nullptr;
    std::array<QFrame*, 3> Shape2{};
    std::array<QLabel*, 9> lblSec{};
    std::array<QFrame*, 9> Line1{};
    std::array<QLabel*, 3> lblA{};
    std::array<QLabel*, 3> lblB{};
    std::array<QLabel*, 3> lblC{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    // Qt calls this just for objects on which the dialog was installed as event filter; returning
    // true stops the event from reaching them.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void grdMapping_Click(int row, int column);
    void cboCardList_click(int index);
    void SetChanged();
    bool SaveData();
    void buildPicture();
    void showPicture();
    std::array<QString, 15> routes() const;

    bool Changed = false;
    bool Filling = false;
    LinkPicture picture_;
};

/// Registers the link card screen with the configuration window.
void InstallLinkScreen();

} // namespace qmb
