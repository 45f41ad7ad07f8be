// Transfer > Manage Audio Files > Transfer Audio Files: the window opened
// on a type-5 network link lists both sides, and sends, receives and deletes
// through its buttons; a serial link is turned away.
#include "MainWindowFixture.h"

#include "audio/ui/FtpCommands.h"
#include "audio/ui/frmPhraseDescs.h"
#include "audio/ui/frmTransferRA.h"
#include "core/Utility.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "startup/Settings.h"
#include "support/FtpServer.h"
#include "support/FtpSiteFixture.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Returns an empty string when the cell has no item, so a check for empty text does not prove that
// an item exists.
QString CellText(QTableWidget* grid, int row, int column)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

// Clicks the centre of a cell. Item views receive mouse events on their viewport, and visualRect()
// uses the viewport's coordinates, so the event goes there and not to the grid. The cell must be
// scrolled into view.
void Click(QTableWidget* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

/// Lets the window run until its command is over.
bool WaitNormal(frmTransferRA* w, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    // Both conditions are needed: a command may still be waiting on TimerCommand, with Working()
    // not yet true. The work advances through the event loop, so events are processed here; a
    // plain sleep would hold it up.
    while ((w->Working() || w->Timer().TimerCommand.isActive()) && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !w->Working();
}

// Joins the main window on a simulated controller with a local FTP site whose folder is root. A
// test connects first, then puts the site's files in place, and only then opens the window through
// run(), because the window reads both lists as it opens.
class TransferAudioWindow : public MainWindowConnectTest, protected FtpSiteFixture
{
  protected:
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        // Hooks the audio commands to the main window; run() relies on this when it issues
        // mnuTransferRA.
        InstallFtpCommands(*window);
        ASSERT_TRUE(StartFtpSite());
    }
    void TearDown() override
    {
        StopFtpSite();
        MainWindowConnectTest::TearDown();
    }
    bool connectTcp()
    {
        const bool ok = ConnectTcp();
        ApplyLinkMenus(*window);
        FtpServer::Config ftp;
        // The FTP server is given the same password as the controller link, so one password serves
        // both connections.
        ftp.password = NetworkLink().Password.toLatin1();
        server.setConfig(ftp);
        // The type is changed after the login, and the log is cleared last, so tests see only
        // lines sent from here on.
        sim->config.systemType = 5;
        // The controller's FTP service is the site's: it takes the
        // descriptions from its /tmp at "0451" and gives them back there at
        // "0351", with no block transfer on the command line.
        sim->config.ftpRoot = root.path();
        sim->log.clear();
        return ok && Ctx().link.Connected;
    }
    void run(ModalDriver& driver)
    {
        driver.start();
        window->RunMenuCommand(QStringLiteral("mnuTransferRA"));
        EXPECT_TRUE(driver.done());
    }
    void putLists(const QList<int>& phrases)
    {
        // Room for 100 entries: 4 bytes each for name and size, 16 for the description. Entry 0 is
        // phrase 128, so phrases must lie within 128 to 227. Phrase 200 is entry 72, with its name
        // at byte 288 and its description at byte 1152.
        QByteArray names(400, '\0'), sizes(400, '\0'), descs(1600, '\0');
        for (int p : phrases) {
            const int k = p - 128;
            // Three digits fill the first three bytes, and the zero already in the fourth ends the
            // name.
            names.replace(4 * k, 3, QByteArray::number(p));
            // The size is stored low byte first: 0x40 and 0x1F make 0x1F40, which is 8000. The two
            // upper bytes stay zero. The size matches the 8000-byte file written below.
            sizes[4 * k] = char(0x40);
            sizes[4 * k + 1] = char(0x1F); // 8000 bytes
            descs.replace(16 * k, 6, "Phrase");
            PutFile(root.path() + QStringLiteral("/mnt/audio/%1.ra").arg(p), QByteArray(8000, char(0x55)));
        }
        PutFile(root.path() + QStringLiteral("/mnt/audio/racFileNames"), names);
        PutFile(root.path() + QStringLiteral("/mnt/audio/racFileSizes"), sizes);
        PutFile(root.path() + QStringLiteral("/mnt/audio/racFileDescs"), descs);
    }

    // Stands for the user's folder of wave files; QTemporaryDir deletes it with its contents when
    // the fixture goes.
    QTemporaryDir local;
};

} // namespace

TEST_F(TransferAudioWindow, ASerialLinkGetsNoWindow)
{
    // Opens the link over the in-memory wire instead of TCP and enters command mode, so the
    // refusal is due to the kind of link and not to a missing connection.
    ASSERT_TRUE(Open(Wire::Memory));
    ASSERT_TRUE(modQMBCommands::EnterCommandMode(QString()));
    ModalDriver none;
    // The driver has no steps: the menu command must end by itself after the message.
    run(none);
    EXPECT_TRUE(answers.saw(QStringLiteral("A network connection is required to transfer audio files.")));
    EXPECT_TRUE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
}

TEST_F(TransferAudioWindow, BothListsAndTheButtonsEndToEnd)
{
    ASSERT_TRUE(connectTcp());
    putLists({130, 200});
    // The file's name supplies its destination: the list below shows phrase 150 for 150.wav
    // without any entry by the user.
    PutFile(local.filePath(QStringLiteral("150.wav")),
             clsAudio::ControllerWaveHeader(800) + QByteArray(800, char(0x33)));
    SaveSetting(QStringLiteral("RAFilePath"), local.path() + QLatin1Char('/'));
    answers.rules = {{QStringLiteral("Selected files will be sent"), MsgAnswer::Yes},
                     {QStringLiteral("Selected system files will be deleted"), MsgAnswer::Yes},
                     {QStringLiteral("Selected files will be received"), MsgAnswer::Yes}};
    ModalDriver d;
    d.then(QStringLiteral("frmTransferRA"), [&](QWidget* w) {
        auto* ra = static_cast<frmTransferRA*>(w);
        ASSERT_TRUE(WaitNormal(ra));
        EXPECT_EQ(ra->StatusMsg(), QString());
        // The controller's side.
        EXPECT_EQ(ra->frameSystem->title(), QStringLiteral("System Files - ( 2 files detected )"));
        // Row 0 holds the headings, so two files make three rows and the first file is in row 1.
        ASSERT_EQ(ra->grdSystem->rowCount(), 3);
        EXPECT_EQ(CellText(ra->grdSystem, 0, 1), QStringLiteral("Phrase"));
        EXPECT_EQ(CellText(ra->grdSystem, 1, 1), QStringLiteral("130"));
        EXPECT_EQ(CellText(ra->grdSystem, 2, 1), QStringLiteral("200"));
        EXPECT_EQ(CellText(ra->grdSystem, 2, 3), QStringLiteral("00:01"));
        EXPECT_EQ(ra->lblTimeAvail->text(), QStringLiteral("Time Available : 02:00"));
        EXPECT_TRUE(ra->cmdEditSystem->isEnabled());
        EXPECT_TRUE(ra->cmdReceive->isEnabled());
        // The local side.
        EXPECT_EQ(ra->txtPath->text(), local.path() + QLatin1Char('/'));
        EXPECT_EQ(ra->frameLocal->title(), QStringLiteral("Local Wave Files - ( 1 files detected )"));
        EXPECT_EQ(CellText(ra->grdLocal, 1, 1), QStringLiteral("150.wav"));
        EXPECT_EQ(CellText(ra->grdLocal, 1, 2), QStringLiteral("150"));
        EXPECT_FALSE(ra->chkProcessAudio->isVisible());
        // Each column's bold title shows whole ("Phrase" was cut to "Phra…").
        // A cell draws its text inside a margin on each side and its grid line.
        for (QTableWidget* grid : {ra->grdSystem, ra->grdLocal}) {
            // The width a cell needs besides its text: the style's focus margin plus one pixel on
            // both sides, and one more pixel for the grid line. The loop starts at column 1, since
            // column 0 holds the check cells.
            const int room = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
            for (int c = 1; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* title = grid->item(0, c);
                ASSERT_NE(title, nullptr);
                EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()) + room, grid->columnWidth(c))
                    << title->text().toStdString();
            }
        }

        // Mouse rules: the check cell toggles, a file name selects the row for a preview,
        // a click below the rows selects nothing.
        Click(ra->grdSystem, 1, 0);
        EXPECT_EQ(ra->grdSystem->item(1, 0)->data(Qt::UserRole).toInt(), 1);
        EXPECT_FALSE(ra->cmdPreviewSystem->isEnabled());
        Click(ra->grdSystem, 2, 2);
        EXPECT_EQ(ra->grdSystem->item(2, 0)->data(Qt::UserRole).toInt(), 0);
        EXPECT_TRUE(ra->cmdPreviewSystem->isEnabled());
        // Two pixels above the lower edge of the viewport lies below the three rows. The click
        // drops the selection, and the current row goes back to the heading row, 0.
        QTest::mouseClick(ra->grdSystem->viewport(), Qt::LeftButton, {},
                          QPoint(20, ra->grdSystem->viewport()->height() - 2));
        EXPECT_FALSE(ra->cmdPreviewSystem->isEnabled());
        EXPECT_EQ(ra->grdSystem->currentRow(), 0);

        // Delete phrase 130 on the controller.
        ra->cmdDeleteSystem->click();
        // The click returns while the command is still in progress, which gives the test the
        // chance to try closing the window in the middle of it.
        EXPECT_TRUE(ra->Working());
        EXPECT_TRUE(ra->cmdCancel->isEnabled());
        ra->close(); // refused while working
        EXPECT_TRUE(ra->isVisible());
        ASSERT_TRUE(WaitNormal(ra));
        EXPECT_TRUE(sim->lines().contains(QStringLiteral("610130")));
        ASSERT_EQ(ra->grdSystem->rowCount(), 2);
        EXPECT_EQ(CellText(ra->grdSystem, 1, 1), QStringLiteral("200"));
        EXPECT_EQ(ra->frameSystem->title(), QStringLiteral("System Files - ( 1 files detected )"));

        // Send the local file.
        Click(ra->grdLocal, 1, 0);
        ra->cmdSend->click();
        EXPECT_FALSE(ra->chkProcessAudio->isEnabled());
        ASSERT_TRUE(WaitNormal(ra));
        EXPECT_EQ(ra->StatusMsg(), QString());
        // The outcome is written into the file's own row, in column 5, bold and green. The check
        // mark is removed, so pressing Send again would not include this file.
        EXPECT_EQ(CellText(ra->grdLocal, 1, 5), QStringLiteral("Successful: Sent to phrase 150"));
        EXPECT_EQ(ra->grdLocal->item(1, 5)->foreground().color(), QColor(20, 120, 20));
        EXPECT_TRUE(ra->grdLocal->item(1, 5)->font().bold());
        EXPECT_EQ(ra->grdLocal->item(1, 0)->data(Qt::UserRole).toInt(), 0);
        // The wave file arrives on the site under its phrase number with the extension .ra.
        EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("/tmp/150.ra")));

        // Something was stored: the controller list was fetched again (its lists still name 130).
        ASSERT_EQ(ra->grdSystem->rowCount(), 3);
        EXPECT_EQ(CellText(ra->grdSystem, 2, 1), QStringLiteral("200"));
        // Receive phrase 200 into the folder.
        Click(ra->grdSystem, 2, 0);
        ra->cmdReceive->click();
        ASSERT_TRUE(WaitNormal(ra));
        EXPECT_EQ(ra->StatusMsg(), QString());
        // Receiving turns the .ra file into a .wav file in the user's folder, and the title's new
        // count shows that the local list was read again.
        EXPECT_TRUE(QFile::exists(local.filePath(QStringLiteral("200.wav"))));
        EXPECT_EQ(ra->frameLocal->title(), QStringLiteral("Local Wave Files - ( 2 files detected )"));
        // The window is modal, so the menu command in run() returns only after this.
        ra->close();
    });
    run(d);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
}

TEST_F(TransferAudioWindow, ThePhraseAndDescriptionCellsAreEditedInPlace)
{
    ASSERT_TRUE(connectTcp());
    // Even without phrases the three list files are written, filled with zeros, so the window
    // finds them when it loads.
    putLists({});
    PutFile(local.filePath(QStringLiteral("150.wav")),
             clsAudio::ControllerWaveHeader(800) + QByteArray(800, char(0x33)));
    SaveSetting(QStringLiteral("RAFilePath"), local.path() + QLatin1Char('/'));
    ModalDriver d;
    d.then(QStringLiteral("frmTransferRA"), [&](QWidget* w) {
        auto* ra = static_cast<frmTransferRA*>(w);
        ASSERT_TRUE(WaitNormal(ra));
        QTableWidget* grid = ra->grdLocal;
        ASSERT_EQ(CellText(grid, 1, 2), QStringLiteral("150"));
        // Edits a cell of row 1 as a user would. The click selects it, the first key goes to the
        // grid and the others to txtLocal, which is the editor laid over the cell; Return ends the
        // edit. The result is left for the caller to check, as a refused value also closes the
        // editor.
        auto type = [&](int column, const char* keys) {
            Click(grid, 1, column);
            EXPECT_NE(ra->StatusMsg(), QString()) << column; // the column's hint
            const QString text = QString::fromLatin1(keys);
            QTest::keyClicks(grid, text.left(1)); // the first key opens the editor ...
            EXPECT_TRUE(ra->txtLocal->isVisible());
            QTest::keyClicks(ra->txtLocal, text.mid(1)); // ... which takes the rest
            QTest::keyClick(ra->txtLocal, Qt::Key_Return);
            EXPECT_FALSE(ra->txtLocal->isVisible());
        };
        // Too small a phrase is refused; letters never reach the cell.
        type(2, "12");
        EXPECT_EQ(CellText(grid, 1, 2), QStringLiteral("150"));
        // The letters are dropped while typing, so "1a5b1" leaves 151.
        type(2, "1a5b1");
        EXPECT_EQ(CellText(grid, 1, 2), QStringLiteral("151"));
        // The edit must reach the transfer data as well as the grid. Entry 0 there belongs to grid
        // row 1, because of the heading row.
        EXPECT_EQ(ra->Transfer().local[0].phrase, QStringLiteral("151"));
        type(3, "Lobby bell");
        EXPECT_EQ(CellText(grid, 1, 3), QStringLiteral("Lobby bell"));
        EXPECT_EQ(ra->Transfer().local[0].desc, QStringLiteral("Lobby bell"));
        // Delete empties the cell at once; a checked row without a phrase cannot be sent.
        Click(grid, 1, 2);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(CellText(grid, 1, 2), QString());
        Click(grid, 1, 0);
        ra->cmdSend->click();
        EXPECT_TRUE(answers.saw(QStringLiteral("A destination phrase ID must be entered for every selected file.")));
        // The missing phrase is caught before any work starts.
        EXPECT_FALSE(ra->Working());
        // The file name column is not edited.
        Click(grid, 1, 1);
        QTest::keyClicks(grid, QStringLiteral("x"));
        EXPECT_FALSE(ra->txtLocal->isVisible());
        ra->close();
    });
    run(d);
}

TEST_F(TransferAudioWindow, EditedDescriptionsReachTheListWithoutARefresh)
{
    ASSERT_TRUE(connectTcp());
    putLists({130, 200});
    ModalDriver d;
    ModalDriver inner; // a driver's own timer does not fire inside its step
    // Starts as true so that the check at the end fails if the inner step never ran and recorded
    // the real value.
    bool busyWhileOpen = true;
    d.then(QStringLiteral("frmTransferRA"), [&](QWidget* w) {
        auto* ra = static_cast<frmTransferRA*>(w);
        ASSERT_TRUE(WaitNormal(ra));
        ASSERT_TRUE(ra->cmdEditSystem->isEnabled());
        // Forgets the commands of the first listing, so that the later check for RETR covers only
        // what the edit caused.
        server.clearCommands();
        // Started before the click, since the click opens the second window and this driver has to
        // act on it.
        inner.start();
        ra->cmdEditSystem->click();
        ASSERT_TRUE(WaitNormal(ra));
        EXPECT_EQ(ra->StatusMsg(), QString());
        // Phrase 130 keeps its text and phrase 200 gets the new one, which shows that the edited
        // entry reached the right row and nothing else moved.
        EXPECT_EQ(CellText(ra->grdSystem, 1, 2), QStringLiteral("Phrase"));
        EXPECT_EQ(CellText(ra->grdSystem, 2, 2), QStringLiteral("Evening"));
        EXPECT_EQ(ra->Transfer().SystemFileDescs[200], QStringLiteral("Evening"));
        // The lists are not fetched again.
        EXPECT_FALSE(server.commands().contains(QStringLiteral("RETR /mnt/audio/racFileNames")));
        EXPECT_TRUE(server.commands().contains(QStringLiteral("STOR /tmp/racFileDescs")));
        EXPECT_TRUE(inner.done());
        ra->close();
    });
    // The step is added here, after the outer one was written but before run(d), so it is in place
    // when the outer step starts this driver.
    inner.then(QStringLiteral("frmPhraseDescs"), [&](QWidget* w) {
        auto* descs = static_cast<frmPhraseDescs*>(w);
        // Recorded while the window is open: an idle editor must not hold the link's command lock.
        busyWhileOpen = Ctx().link.CommandBusy;
        // This window lists phrases from 128 on below a heading row, so phrase 200 is in row 200 -
        // 128 + 1 = 73.
        const int row = 200 - 128 + 1;
        descs->grdDesc->setCurrentCell(row, frmPhraseDescs::kColDesc);
        // As in the transfer window, the first key goes to the grid and opens the editor, which
        // takes the remaining letters.
        QTest::keyClicks(descs->grdDesc, QStringLiteral("E"));
        QTest::keyClicks(descs->txtDesc, QStringLiteral("vening"));
        QTest::keyClick(descs->txtDesc, Qt::Key_Return);
        ClickButton(w, "cmdOK");
        QElapsedTimer clock;
        clock.start();
        // OK starts an upload and the window closes when it ends, so the step keeps events running
        // until then. After 20 seconds it reports a failure and cancels, as the outer window would
        // otherwise wait on this one.
        while (descs->isVisible() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (descs->isVisible()) {
            ADD_FAILURE() << "the upload did not end: " << answers.texts().join(" | ").toStdString();
            descs->cmdCancel_Click();
        }
    });
    run(d);
    EXPECT_FALSE(busyWhileOpen);
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("0451")));
    // The descriptions are read back before the commit.
    const QStringList lines = sim->lines();
    // indexOf() returns -1 for a line that is not there, and -1 would pass the order check below;
    // this check makes sure "0351" was really sent.
    EXPECT_GE(lines.indexOf(QStringLiteral("0351")), 0);
    EXPECT_LT(lines.indexOf(QStringLiteral("0351")), lines.indexOf(QStringLiteral("23")));
}
