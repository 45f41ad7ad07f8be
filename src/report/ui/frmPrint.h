#pragma once
// The Print Reports window: the cards, time schedules and options of the
// report, the copies and the printer, or a text or PDF file instead.
#include "report/ReportContext.h"
#include "report/ReportPrint.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace qmb
{

class frmPrint : public QDialog
{
  public:
    /// specialListsEnabled: whether the main window's Special Lists item is enabled.
    frmPrint(QWidget* parent, IPrinterService* printers, bool specialListsEnabled);
    ~frmPrint() override;

    /// Folder of the open configuration, "" for a new one; set before showing.
    QString CurrFilePath;
    /// The Save As dialog and the busy pointer; tests replace them.
    PrintHooks hooks;

    /// The choices as they stand in the controls.
    ReportSelection Selection() const;
    const ReportContext& Context() const { return ctx_; }
    ReportContext& Context() { return ctx_; }

    void cmdAll_Click();
    void cmdNone_Click();
    void cmdPrint_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void Show(const ReportSelection& sel);

    ReportContext ctx_;
    ReportSelection sel_;
    bool loaded_ = false;
    bool specialListsEnabled_ = false;
    std::unique_ptr<IPrinterService> ownPrinters_;

    QGroupBox* frameBoards = nullptr;
    std::array<QCheckBox*, kReportCardBoxes> chkBoard{};
    QGroupBox* frameSchedules = nullptr;
    QListWidget* lstScheds = nullptr;
    QGroupBox* frameOptions = nullptr;
    QCheckBox* chkSystem = nullptr;
    QCheckBox* chkSpecial = nullptr;
    QCheckBox* chkDialPlan = nullptr;
    QCheckBox* chkOstrel = nullptr;
    QLabel* lblCopies = nullptr;
    QLineEdit* txtCopies = nullptr;
    QScrollBar* UpDown1 = nullptr;
    QCheckBox* chkToFile = nullptr;
    QLabel* lblPrinter = nullptr;
    QComboBox* cboPrinter = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
};

/// File > Print Reports: closes the editor windows (their changes kept,
/// asking to save them), then shows the print window for the open folder.
class frmMaine;
void mnuFilePrint_Click(frmMaine& main);

/// The printers File > Print Reports offers; null (the default) means the
/// desktop's printers. Tests put PDF printers here.
IPrinterService*& ReportPrinters();

/// Installs File > Print Reports (and the toolbar's Print button) on the main window.
void InstallReportCommands(frmMaine& main);

} // namespace qmb
