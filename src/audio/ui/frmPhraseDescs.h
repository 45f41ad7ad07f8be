#pragma once
// "Edit Phrase Descriptions": the descriptions of the controller's recorded
// announcements, edited in a grid and uploaded to the controller as a whole.
#include "audio/PhraseDescs.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsEditGrid.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace qmb
{

class frmPhraseDescs : public QDialog
{
  public:
    explicit frmPhraseDescs(QWidget* owner = nullptr);

    /// The lists handed in and the results handed back.
    PhraseDescs& Data() { return data_; }
    bool DescChanged() const { return data_.DescChanged(); }
    QString NewDescs(int phrase) const { return data_.NewDescs(phrase); }

    QTableWidget* grdDesc = nullptr;
    QLineEdit* txtDesc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* TimerCommand = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void TimerCommand_Timer();
    bool Working() const { return working_; }
    bool Edited() const { return edited_; }

    static constexpr int kColPhrase = 0;
    static constexpr int kColActive = 1;
    static constexpr int kColLength = 2;
    static constexpr int kColDesc = 3;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int r) override;

  private:
    void Form_Load();
    void SetupGrid();
    void FillGrid();
    void SetChanged();
    void SetFormWorking();
    void SetFormNormal();
    void grdDesc_RowColChange();
    void EditEnded();
    QString CellText(int row, int col) const;

    PhraseDescs data_;
    clsEditGrid editor_;
    BusyCommandTicker ticker_;
    BusyPointer pointer_;
    bool loaded_ = false;
    bool loading_ = false;
    bool edited_ = false;
    bool working_ = false;
};

/// What the dialog hands back to the audio transfer window.
struct PhraseDescsOutcome {
    bool DescChanged = false;
    RADescs NewDescs; ///< 0..227; phrases 128 to 227 filled after a committed upload
};

/// Opens the dialog modally over owner with the controller's lists (indexed
/// by phrase, 128 to 227 used) and its address and password; the audio
/// transfer window frees CommandBusy before it calls this.
PhraseDescsOutcome EditPhraseDescriptions(QWidget* owner, const RAFlags& used, const RASizes& sizes,
                                          const RADescs& descs, const QString& ip, const QString& password);

} // namespace qmb
