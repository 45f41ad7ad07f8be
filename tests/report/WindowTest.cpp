// File > Print Reports on the main window: a type-4 file set opened as
// File > Open opens it, its report saved as a text file and printed to PDF
// through the print window's named controls.
#include "ReportFixture.h"

#include "fileset/files/RegisterAll.h"
#include "report/ui/ReportPrinters.h"
#include "report/ui/frmPrint.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"
#include "startup/WorkingDb.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace qmb::test
{
namespace
{

// Sets up the global context, a main window and a printer service that writes PDF files. A test
// first calls open() to load a generated set and then runs the print command, mostly through
// printWindow(), whose callback works the controls while the window is up. What the callback
// learns has to leave it through captured variables or the files in out.
class PrintWindowTest : public ::testing::Test
{
  protected:
    PrintWindowTest()
    {
        // A main window closed by an earlier test ends the event loop; a short run clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // The system type given here and to the card catalog is the one open() expects to find in
        // the configuration after loading.
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallFileOpenSave(*window);
        InstallReportCommands(*window);
        window->SetCommandHandler(S("mnuSystemConfig"), [] {});
        // The global holds a plain pointer to a member of this fixture, so the destructor has to
        // clear it before the members go.
        ReportPrinters() = &printers;
    }
    ~PrintWindowTest() override
    {
        ReportPrinters() = nullptr;
        // The window goes while the context, the databases and the folders still exist, since
        // members are destroyed only after this body has run.
        window.reset();
        CloseWorkingDatabase();
    }
    /// Opens a generated set of the format through the recent-folder road of File > Open.
    void open(const SetFormat& format)
    {
        ASSERT_TRUE(GenerateSet(set.path(), format, 7, &info));
        // The driver has to be armed before the open starts, because the card-slot dialog comes up
        // inside OpenMRUFile() and the call returns only once that dialog is answered.
        ModalDriver driver;
        driver.then(S("frmBoardConfig"), [](QWidget* w) { ClickButton(w, "cmdOK"); });
        driver.start();
        OpenMRUFile(*window, set.path());
        ASSERT_TRUE(driver.done());
        ASSERT_EQ(Ctx().config.CurSystemType, 4);
    }
    /// Runs File > Print Reports with act on the print window.
    void printWindow(const std::function<void(frmPrint*)>& act)
    {
        ModalDriver driver;
        // The cast relies on the object name alone to tell the window's type. Capturing act by
        // reference is fine, as the window is worked and closed before trigger() returns.
        driver.then(S("frmPrint"), [&](QWidget* w) { act(static_cast<frmPrint*>(w)); });
        driver.start();
        window->Item(S("mnuFilePrint"))->trigger();
        EXPECT_TRUE(driver.done());
    }

    // Members are built in this order and destroyed in reverse, so the guard outlasts all the
    // others.
    ContextGuard guard;
    ScratchFolder data{"QMB_DATA_DIR"};
    ScratchDatabases dbs;
    QTemporaryDir set;
    QTemporaryDir out;
    GeneratedSet info;
    // Must stay below out, whose path its initializer reads.
    PdfPrinterService printers{out.path(), {S("Laser"), S("Ink")}};
    std::unique_ptr<frmMaine> window;
};

template <class W> W* Find(QWidget* w, const char* name)
{
    // Null when no child has both this name and this type, so the type asked for must be the
    // control's own or a base of it.
    return w->findChild<W*>(S(name));
}

TEST_F(PrintWindowTest, SavesTheReportOfAnOpenedSetAsText)
{
    open(ToolSetFormats().back());
    // Given without a suffix: the file is looked for as report.txt below, so saving has to add the
    // ending for the chosen kind.
    const QString target = out.filePath(S("report"));
    bool checked = false;
    printWindow([&](frmPrint* w) {
        EXPECT_EQ(w->windowTitle(), S("Print Reports"));
        EXPECT_EQ(w->CurrFilePath, set.path() + QLatin1Char('/'));
        auto* printer = Find<QComboBox>(w, "cboPrinter");
        EXPECT_EQ(printer->count(), 3); // the two printers, then the PDF file
        EXPECT_EQ(printer->currentIndex(), 0);
        EXPECT_EQ(Find<QLineEdit>(w, "txtCopies")->text(), S("1"));
        // isVisibleTo() asks whether the box would show whenever w does, so the answer does not
        // depend on the window being on screen already.
        EXPECT_FALSE(Find<QCheckBox>(w, "chkSpecial")->isVisibleTo(w));
        EXPECT_TRUE(Find<QCheckBox>(w, "chkDialPlan")->isVisibleTo(w));
        ClickButton(w, "cmdAll");
        auto* scheds = Find<QListWidget>(w, "lstScheds");
        EXPECT_EQ(scheds->selectedItems().size(), scheds->count());
        for (int i = 0; i < kReportCardBoxes; ++i) {
            auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkBoard_%1").arg(i));
            // All must check the boxes that are enabled and leave the disabled ones unchecked.
            EXPECT_EQ(box->isChecked(), box->isEnabled()) << i;
        }
        ClickButton(w, "cmdNone");
        EXPECT_TRUE(scheds->selectedItems().isEmpty());
        EXPECT_FALSE(Find<QCheckBox>(w, "chkSystem")->isChecked());
        ClickButton(w, "cmdAll");
        Find<QCheckBox>(w, "chkToFile")->setChecked(true);
        // Stands in for the file dialog and must be set before Print is clicked.
        w->hooks.askSavePath = [&](const QString&, const QString&, ReportFileKind) -> std::optional<ReportFileChoice> {
            return ReportFileChoice{target, ReportFileKind::Text};
        };
        checked = true;
        ClickButton(w, "cmdPrint");
        EXPECT_FALSE(w->isVisible()); // a finished report closes the window
    });
    // Without this the test could pass with the callback cut short, its expectations never having
    // run.
    ASSERT_TRUE(checked);
    QFile f(target + S(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray report = f.readAll();
    EXPECT_TRUE(report.startsWith(info.systemId.toLatin1() + "  ")) << report.left(80).toStdString();
    EXPECT_TRUE(report.contains("Programmed Hardware Configuration\r\n"));
    EXPECT_TRUE(report.contains("Time Schedule "));
}

TEST_F(PrintWindowTest, PrintsTheReportToTheChosenPrinter)
{
    // The first format here, while the other tests take the last.
    open(ToolSetFormats().front());
    printWindow([&](frmPrint* w) {
        ClickButton(w, "cmdAll");
        Find<QComboBox>(w, "cboPrinter")->setCurrentIndex(1);
        auto* copies = Find<QLineEdit>(w, "txtCopies");
        // The preset 1 has to go first, or it would use up one of the two digits. Keys are then
        // typed singly because setText() would get past an input validator.
        copies->clear();
        QTest::keyClicks(copies, S("a3x45"));
        EXPECT_EQ(copies->text(), S("34")); // digits only, two at most
        ClickButton(w, "cmdPrint");
    });
    EXPECT_TRUE(QFile::exists(printers.FileOf(S("Ink"))));
    EXPECT_EQ(printers.lastCopies, 34);
    EXPECT_EQ(printers.CurrentPrinter(), S("Ink"));
    // Next time the window opens on the printer used last.
    printWindow([&](frmPrint* w) {
        EXPECT_EQ(Find<QComboBox>(w, "cboPrinter")->currentText(), S("Ink"));
        ClickButton(w, "cmdCancel");
    });
}

TEST_F(PrintWindowTest, ThePrinterListsPdfEntrySavesThePrintedPages)
{
    open(ToolSetFormats().back());
    const QString target = out.filePath(S("pages"));
    // Stays empty if the save hook is never called, and an empty optional compares unequal to Pdf
    // in the check below.
    std::optional<ReportFileKind> proposed;
    printWindow([&](frmPrint* w) {
        ClickButton(w, "cmdAll");
        auto* printer = Find<QComboBox>(w, "cboPrinter");
        // An ASSERT_ would only leave the callback with the window still open; Cancel closes it,
        // so the command can end and the test goes on.
        if (printer->count() != 3) {
            ADD_FAILURE() << "the printer list holds " << printer->count() << " entries";
            ClickButton(w, "cmdCancel");
            return;
        }
        EXPECT_EQ(printer->itemText(2), S("Print to File (PDF)"));
        printer->setCurrentIndex(2);
        w->hooks.askSavePath = [&](const QString&, const QString&, ReportFileKind kind) -> std::optional<ReportFileChoice> {
            // The kind comes from the window, which must propose PDF because of the printer entry
            // alone; chkToFile is not touched here.
            proposed = kind;
            return ReportFileChoice{target, kind};
        };
        ClickButton(w, "cmdPrint");
    });
    ASSERT_EQ(proposed, ReportFileKind::Pdf);
    QFile f(target + S(".pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // The same pages as the printer gets.
    printWindow([&](frmPrint* w) {
        ClickButton(w, "cmdAll");
        // Set explicitly, since the window opens on the entry used last.
        Find<QComboBox>(w, "cboPrinter")->setCurrentIndex(0);
        ClickButton(w, "cmdPrint");
    });
    const int pages = PdfPages(printers.FileOf(S("Laser")));
    // At least two pages, so that the equality below cannot hold merely because both counts are
    // zero.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(PdfPages(target + S(".pdf")), pages);
}

TEST_F(PrintWindowTest, TheToolbarButtonOpensTheWindow)
{
    open(ToolSetFormats().back());
    // A driver of its own, because printWindow() goes through the menu item and not the toolbar.
    ModalDriver driver;
    driver.then(S("frmPrint"), [](QWidget* w) { ClickButton(w, "cmdCancel"); });
    driver.start();
    window->Button(S("Print"))->trigger();
    EXPECT_TRUE(driver.done());
}

/// A child window that stays open while refuse holds, as an editor whose
/// question was answered Cancel.
class StubbornWindow : public QWidget
{
  public:
    bool refuse = true;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event makes QWidget::close() return false and leaves the window open.
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

TEST_F(PrintWindowTest, AWindowThatStaysOpenEndsTheCommand)
{
    open(ToolSetFormats().back());
    auto* stubborn = new StubbornWindow;
    stubborn->setObjectName(S("frmStubborn"));
    window->AddChild(stubborn);
    ModalDriver none; // fails the test should any modal window come up
    none.start();
    window->Item(S("mnuFilePrint"))->trigger();
    // The refusal must be recorded and the child kept; the print window must not have come up.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    ASSERT_EQ(window->Children().size(), 1);

    // Now the child accepts its close event, so the same command gets past it. The pointer is not
    // used after that, as the child has left Children() by then.
    stubborn->refuse = false;
    bool shown = false;
    printWindow([&](frmPrint* w) {
        shown = true;
        ClickButton(w, "cmdCancel");
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window->Children().isEmpty());
}

} // namespace
} // namespace qmb::test
