#pragma once
// The card-slot dialog: the one place where the card set of a configuration
// is decided. Opened after New (IsNewSystem), as the last step of opening a
// file set (IsOpenFiles, finalize mode) and from Configuration > Cards
// (change mode). Closing it with the close box or Escape is Cancel.
#include "startup/CardSlotSetup.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qmb
{

class frmBoardConfig : public QDialog
{
  public:
    explicit frmBoardConfig(QWidget* parent = nullptr);
    ~frmBoardConfig() override;

    /// Set by the caller before the dialog is shown; WasCanceled is read after it closed.
    bool WasCanceled = false;
    bool IsNewSystem = false;
    bool IsOpenFiles = false;

    QTabWidget* SSTab1 = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkOstrel = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    /// The rows of the control arrays by slot number (1 to 15, 17 to 24),
    /// named "Label1_<slot>" and "Combo1_<slot>".
    QLabel* Label1(int slot) const;
    QComboBox* Combo1(int slot) const;

    /// Loads the dialog from SlotLetters and the flags; runs once, when first shown.
    void Form_Load();

    // Cancel also for the close box and Escape.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SSTab1_Click(int tab);
    void cmdOK_Click();
    void cmdCancel_Click();
    void FillCardList(int slot, int slotKind, const std::vector<class clsCardInfo>& cards);
    void SelectCardInList(int slot, const SlotLetterTable& letters);

    std::map<int, QLabel*> labels_;
    std::map<int, QComboBox*> combos_;
    SlotLetterTable OldLetters;
    CardSlotLayout layout_;
    bool OldUseOstrel = false;
    bool loaded_ = false;
    bool busy_ = false;
};

} // namespace qmb
