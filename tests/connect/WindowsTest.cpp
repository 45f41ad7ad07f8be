// The connection, address-book and transfer windows, driven through their
// named controls.
#include "ConnectFixture.h"

#include "connect/AddressBook.h"
#include "connect/ui/frmAddress.h"
#include "connect/ui/frmChangePassword.h"
#include "connect/ui/frmConnect.h"
#include "connect/ui/frmEditAdd.h"
#include "connect/ui/frmReceiveFiles.h"
#include "connect/ui/frmSendFiles.h"
#include "link/ui/frmConnectPass.h"

#include "core/Database.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "startup/Settings.h"
#include "support/DbTools.h"
#include "support/LayoutCheck.h"
#include "support/LayoutFonts.h"
#include "support/LongHome.h"
#include "support/SetGenerator.h"
#include "support/WholeNameCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// Runs fn on the next modal entry dialog as soon as it is shown.
void OnEntryDialog(std::function<void(frmEditAdd&)> fn)
{
    // The click that opens a modal dialog does not return until the dialog closes, so this must be
    // called before that click; the timer then fires from inside the dialog's own event loop. It
    // lives on the heap because it has to outlast this function.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* d = dynamic_cast<frmEditAdd*>(QApplication::activeModalWidget())) {
            // The timer stops before fn runs so that a later tick cannot call fn twice on the same
            // dialog. It is deleted later, not at once, because this lambda and the fn it holds
            // belong to the timer's own signal connection. fn has to close the dialog, by OK or
            // Cancel, or the click that opened it stays blocked.
            timer->stop();
            timer->deleteLater();
            fn(*d);
        }
    });
    timer->start();
}

// Fills the four fields in one go and presses OK, so the dialog itself checks and tidies the
// values as it would for a user. A refused value leaves the dialog open.
void Fill(frmEditAdd& d, const QString& name, const QString& ip, const QString& port, const QString& password)
{
    d.txtName->setText(name);
    d.txtIP->setText(ip);
    d.txtPort->setText(port);
    d.txtPassword->setText(password);
    d.cmdOk->click();
}

// Fixture for windows that need the address store but no connection. Members are destroyed in
// reverse order, so guard, declared first, outlives the databases and the answers.
class AddressWindows : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitSysOptions();
        // Questions the windows ask go to the scripted answers of this test, where they can also
        // be looked up afterwards.
        Ctx().messages = &answers;
    }
    ContextGuard guard;
    ScratchDatabases dbs;
    TextAnswers answers;
};

// Returns the first column from top to bottom, so a comparison with a list checks the sort order
// as well as the names. Every row must have an item in column 0, since it is used without a null
// check.
QStringList GridNames(const frmAddress& w)
{
    QStringList names;
    for (int r = 0; r < w.Grid->rowCount(); ++r)
        names << w.Grid->item(r, 0)->text();
    return names;
}

} // namespace

// Takes one entry through add, rename, cancelled edit and delete. Each step works on the row the
// step before left current, so the steps cannot be reordered. The names carry single and double
// quotes to show that these survive storing, finding and deleting.
TEST_F(AddressWindows, TheGridAddsEditsAndDeletesEntriesWithQuotesInTheirNames)
{
    ASSERT_TRUE(AddAddress({QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), 1, QString()}));
    ASSERT_TRUE(AddAddress({QStringLiteral("Delta"), QStringLiteral("10.0.0.4"), 4, QString()}));
    frmAddress w;
    EXPECT_EQ(GridNames(w), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta")}));
    EXPECT_EQ(w.Grid->currentRow(), -1);

    // The handler is set up before the click on cmdAdd below, which opens the dialog it waits for.
    OnEntryDialog([](frmEditAdd& d) {
        EXPECT_EQ(d.txtPort->text(), QStringLiteral("10005")) << "a new entry starts on the default port";
        Fill(d, QStringLiteral("  Charlie's   \"Room\" "), QStringLiteral("192.168.001.010"), QStringLiteral("80"),
             QStringLiteral("pw' "));
    });
    w.cmdAdd->click();
    const QString charlie = QStringLiteral("Charlie's \"Room\"");
    EXPECT_EQ(GridNames(w), (QStringList{QStringLiteral("Alpha"), charlie, QStringLiteral("Delta")}));
    EXPECT_EQ(w.Grid->currentRow(), 1) << "the new entry is the current row";
    // Reads the entry from the store and not from the grid, which shows that it was saved and
    // under the tidied name.
    auto stored = FindAddress(charlie);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->ip, QStringLiteral("192.168.1.10"));
    EXPECT_EQ(stored->port, 80);
    EXPECT_EQ(stored->password, QStringLiteral("pw' "));

    OnEntryDialog([](frmEditAdd& d) {
        EXPECT_EQ(d.txtName->text(), QStringLiteral("Charlie's \"Room\""));
        Fill(d, QStringLiteral("Zulu's"), d.txtIP->text(), QStringLiteral("0"), d.txtPassword->text());
    });
    // Edits the row the add left current, row 1. Charlie's entry becomes Zulu's, which sorts
    // behind Delta and so moves to row 2.
    w.cmdEdit->click();
    EXPECT_EQ(GridNames(w), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta"), QStringLiteral("Zulu's")}));
    EXPECT_EQ(w.Grid->currentRow(), 2) << "the renamed entry moves and stays chosen";
    // The old name must be gone: a rename replaces the entry and leaves no second copy behind.
    EXPECT_FALSE(FindAddress(charlie).has_value());
    ASSERT_TRUE(FindAddress(QStringLiteral("Zulu's")).has_value());
    EXPECT_EQ(FindAddress(QStringLiteral("Zulu's"))->port, 0);

    // The same entry is opened again to see how the stored port 0 is shown. Cancel leaves it
    // unchanged and still current, so the delete that follows acts on it.
    OnEntryDialog([](frmEditAdd& d) {
        EXPECT_EQ(d.txtPort->text(), QString()) << "port 0 shows as an empty field";
        d.cmdCancel->click();
    });
    w.cmdEdit->click();

    answers.rules = {{QStringLiteral("Delete 'Zulu's' from the address book?"), MsgAnswer::Yes}};
    w.cmdDelete->click();
    EXPECT_EQ(GridNames(w), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta")}));
    // The store is compared as well as the grid, so a row that vanished from view alone would not
    // pass.
    EXPECT_EQ(AddressNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta")}));
}

// The reserved name is tried in lower case, while the Connect window shows it as Manual, so the
// refusal must not depend on case.
TEST_F(AddressWindows, TheEntryDialogStaysOpenOnARefusedName)
{
    frmEditAdd d;
    // Shown without a modal loop, so the click on OK returns here even though the dialog stays
    // open.
    d.show();
    d.txtName->setText(QStringLiteral("manual"));
    d.txtIP->setText(QStringLiteral("10.0.0.1"));
    d.txtPort->setText(QStringLiteral("1"));
    d.cmdOk->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(answers.saw(QStringLiteral("This name is reserved and cannot be used.")));
    // MyName is still empty after the refusal, so a caller reading it finds no accepted name.
    EXPECT_TRUE(d.MyName.isEmpty());
}

// Row 0 of the list is the manual line and stored entries follow it in name order, so an entry's
// row is one more than its place in the address book. The test starts with Beta in row 1.
TEST_F(AddressWindows, TheConnectWindowStartsOnTheManualLine)
{
    ASSERT_TRUE(AddAddress({QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), 2, QStringLiteral("x")}));
    frmConnect w;
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral(" Manually enter data."));
    EXPECT_EQ(w.txtName->text(), QStringLiteral("Manual"));
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("10005"));
    EXPECT_FALSE(w.cmdEdit->isEnabled());
    EXPECT_FALSE(w.cmdDelete->isEnabled());

    OnEntryDialog([](frmEditAdd& d) {
        Fill(d, QStringLiteral("Alpha"), QStringLiteral("10.0.0.1"), QStringLiteral("1"), QString());
    });
    w.cmdAdd->click();
    // Alpha sorts before Beta, so it takes row 1 and pushes Beta to row 2; the fields follow the
    // new current row.
    EXPECT_EQ(w.List1->currentRow(), 1);
    EXPECT_EQ(w.txtName->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(w.txtIP->text(), QStringLiteral("10.0.0.1"));

    answers.rules = {{QStringLiteral("Delete 'Beta'"), MsgAnswer::Yes}};
    // Beta is now the last line. With it deleted, rows 0 and 1 remain and the choice falls back to
    // row 1, Alpha.
    w.List1->setCurrentRow(2);
    w.cmdDelete->click();
    EXPECT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->currentRow(), 1) << "the line before the deleted last one";

    // An empty port is refused before any connection is tried, and the window must be usable again
    // afterwards.
    w.txtPort->setText(QString());
    w.cmdConnect->click();
    EXPECT_TRUE(answers.saw(QStringLiteral("You must enter a valid Port Number.")));
    EXPECT_TRUE(w.isEnabled());
}

namespace
{

/// Types one character into the box as a key press carrying it (as a
/// keyboard or an input method delivers a character no key is named for).
void TypeCharacter(QLineEdit* box, QChar c)
{
    // sendEvent delivers the event before it returns and does not take ownership, so the events
    // can live on the stack and the box can be read right after the call.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(box, &release);
}

} // namespace

// Runs the same table of characters through the password boxes of four windows, since each box has
// to apply the same rule. Typing and inserting are checked separately because they reach the box
// by different ways.
TEST_F(AddressWindows, PasswordBoxesRefuseWhatTheControllerCannotTakeAsItIsTyped)
{
    struct Character {
        char16_t code;
        bool taken;
    };
    // The euro sign and the em dash have codes far above 0xFF and are still taken, while U+0100,
    // just past 0xFF, is not. The rule therefore cannot be a simple comparison of code values.
    const Character characters[] = {
        {u'7', true},       {u'a', true},       {u' ', true},       {u'~', true},
        {u'\u00E9', true},  {u'\u20AC', true},  {u'\u2014', true},  // é, the euro sign, the em dash: in the code page
        {u'\u0100', false}, {u'\u03A9', false}, {u'\u4E2D', false}, // outside it
        {u'\u007F', false}, {u'\u0009', false}, {u'\u0001', false}, // control characters
    };
    // Set before the windows are made. The assertion on ExtendedPasswords below confirms it took
    // effect; without it the letters in the table could be refused for a reason this test is not
    // about.
    Ctx().link.ConnectedSystemLevel = 5; // Change Password takes more than digits
    frmConnect connectWindow;
    frmEditAdd entry;
    frmConnectPass prompt;
    frmChangePassword change;
    ASSERT_TRUE(change.ExtendedPasswords());
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"frmConnect", connectWindow.txtPassword},    {"frmEditAdd", entry.txtPassword},
        {"frmConnectPass", prompt.txtPassword},       {"frmChangePassword", change.txtPassword},
        {"frmChangePassword 2", change.txtPassword2},
    };
    for (const auto& [window, box] : boxes) {
        for (const Character& c : characters) {
            // Emptied before each character, so the length afterwards is exactly 1 for a taken
            // character and 0 for a refused one.
            box->clear();
            TypeCharacter(box, QChar(c.code));
            EXPECT_EQ(box->text().size(), c.taken ? 1 : 0) << window << " U+" << std::hex << int(c.code);
            // A taken character must also arrive unchanged: a box that put a lookalike in its
            // place would pass the length check alone.
            EXPECT_TRUE(!c.taken || box->text() == QString(QChar(c.code))) << window;
        }
        // Pasted or dropped text keeps what the controller can take.
        box->clear();
        box->insert(QStringLiteral("a\u0100b\u0001c"));
        EXPECT_EQ(box->text().toStdString(), "abc") << window;
    }
}

namespace
{

// Counterpart of AddressWindows for the tests that need the simulated controller to connect to.
class LinkWindows : public ConnectTest
{
  protected:
    ScratchDatabases dbs;
};

/// From its making on, what of a transfer window's folder list and size
/// changed while its progress bar showed, one line a change.
class PlacesWhileTheBarShows
{
  public:
    // Make this after the window is shown and before the transfer starts. The connected lambda
    // holds this object's address, so the object must stay alive and in place until the job's last
    // progress signal.
    PlacesWhileTheBarShows(TransferWindow& w, FileSetTransferJob& job)
    {
        // Settles layout requests still waiting from the showing of the window. Otherwise the
        // sizes taken below could be provisional, and the first progress step would look like a
        // change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        list_ = w.picker.Dir1->size();
        window_ = w.size();
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        QObject::connect(&job, &FileSetTransferJob::progressChanged, &w, [this, &w] {
            if (!w.ProgressBar1->isVisible())
                return;
            // A layout change caused by the bar would normally wait for the event loop. Forcing it
            // here makes the shift visible at the very step that caused it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            w.layout()->activate();
            // Compared with the starting sizes and not with the step before, so a shift that
            // persists is noted again at each step; moved() folds these repeats.
            if (w.picker.Dir1->size() != list_ || w.size() != window_)
                moved_ << QStringLiteral("list %1x%2, window %3x%4 (%5x%6, %7x%8 before)")
                              .arg(w.picker.Dir1->width())
                              .arg(w.picker.Dir1->height())
                              .arg(w.width())
                              .arg(w.height())
                              .arg(list_.width())
                              .arg(list_.height())
                              .arg(window_.width())
                              .arg(window_.height());
        });
    }
    std::string moved() const
    {
        // Works on a copy, so the record itself stays complete. The result is empty when nothing
        // moved, which is what the tests compare against.
        QStringList once = moved_;
        once.removeDuplicates();
        return once.join(QLatin1Char('|')).toStdString();
    }

  private:
    // The sizes at construction, against which every later step is measured.
    QSize list_, window_;
    QStringList moved_;
};

} // namespace

// Calls the comparison directly instead of pressing Connect, so no connection is needed. The
// question names just the fields that differ, and the store changes on Yes alone.
TEST_F(AddressWindows, ChangedFieldsAreOfferedToTheEntryBeforeConnecting)
{
    ASSERT_TRUE(AddAddress({QStringLiteral("Sim's"), QStringLiteral("10.0.0.9"), 10005, QStringLiteral("1111")}));
    frmConnect w;
    w.List1->setCurrentRow(1);
    ASSERT_EQ(w.txtPassword->text(), QStringLiteral("1111"));
    w.txtPassword->setText(QStringLiteral("1112"));
    answers.rules = {{QStringLiteral("The Password has been modified."), MsgAnswer::No}};
    w.CheckForAddressMod();
    EXPECT_EQ(FindAddress(QStringLiteral("Sim's"))->password, QStringLiteral("1111"));

    // The password box still holds 1112 from the refused offer, so now both fields differ from the
    // entry and the question must name both.
    w.txtPort->setText(QStringLiteral("10006"));
    answers.rules = {{QStringLiteral("The Port and Password have been modified."), MsgAnswer::Yes}};
    w.CheckForAddressMod();
    EXPECT_EQ(FindAddress(QStringLiteral("Sim's"))->password, QStringLiteral("1112"));
    EXPECT_EQ(FindAddress(QStringLiteral("Sim's"))->port, 10006);

    // A manual address is never compared.
    const auto asked = answers.asked.size();
    // Row 0 has no stored entry behind it. The count of questions taken before must stay the same,
    // even though an address has been typed in.
    w.List1->setCurrentRow(0);
    w.txtIP->setText(QStringLiteral("10.0.0.9"));
    w.CheckForAddressMod();
    EXPECT_EQ(answers.asked.size(), asked);
}

TEST_F(LinkWindows, TheSendWindowSendsTheChosenFolderAndCannotBeClosedWhileBusy)
{
    // The test turns the check off, which the store keeps: the cases after
    // it in the program's run find the store as it was.
    struct KeepsTheStore {
        // Done in a destructor so that it also runs when a failed ASSERT leaves the test early.
        ~KeepsTheStore()
        {
            auto s = OpenSettings();
            s->beginGroup(QStringLiteral("Settings"));
            s->remove(QStringLiteral("SendVerify"));
        }
    } keeps;
    // The default is under test below, so no earlier choice may be stored.
    ASSERT_FALSE(HasSetting(QStringLiteral("SendVerify")));
    QTemporaryDir source;
    ASSERT_TRUE(GenerateSet(source.path(), ToolSetFormats().back(), 5));
    ASSERT_TRUE(ConnectTcp());
    answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes}};

    frmSendFiles w;
    // FilePath works in both directions: set before show it is the folder to start in, and show
    // moves it to the path box and clears it. After the window closes, a filled FilePath means a
    // finished send.
    w.FilePath = source.path();
    w.show();
    EXPECT_TRUE(w.FilePath.isEmpty());
    EXPECT_EQ(w.picker.txtPath->text(), FixPath(source.path()));
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    // The folder list and the window keep their sizes while the bar shows.
    const PlacesWhileTheBarShows places(w, w.job);

    // The close box during the send acts as Cancel.
    bool closedWhileBusy = false;
    QObject::connect(&w.job, &SendFileSetJob::progressChanged, &w, [&](int p) {
        // Runs while the send is under way. The flag is set before close() is called, so progress
        // signalled during the cancelling does not close the window a second time.
        if (p >= 20 && !closedWhileBusy) {
            closedWhileBusy = true;
            w.close();
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.cmdCancel->isEnabled());
            EXPECT_FALSE(w.chkVerify->isEnabled());
        }
    });
    // The click returns once the send has ended, so the results can be checked on the next lines
    // without waiting.
    w.cmdSend->click();
    EXPECT_TRUE(closedWhileBusy);
    EXPECT_TRUE(w.isVisible()) << "a cancelled send leaves the window open and idle";
    EXPECT_TRUE(w.cmdSend->isEnabled());
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    // The cancel came before the commit, so the commit line must not be among those the controller
    // received.
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("23")));

    // The check is on unless the user turned it off: the send reads every
    // file back before the commit; the box says what that costs. The bar
    // names each step and its file.
    EXPECT_TRUE(w.chkVerify->isEnabled());
    EXPECT_TRUE(w.chkVerify->isChecked());
    EXPECT_TRUE(w.chkVerify->text().contains(QStringLiteral("as long again as the send")));
    // Collects the texts of the bar, dropping a text equal to the one before it, since several
    // progress signals can fall within one step.
    QStringList shown;
    QObject::connect(&w.job, &SendFileSetJob::progressChanged, &w, [&] {
        if (w.ProgressBar1->isTextVisible() && (shown.isEmpty() || shown.last() != w.ProgressBar1->text()))
            shown << w.ProgressBar1->text();
    });
    // The handler that closes the window is still connected; with the flag true it lets this
    // second send run to its end.
    closedWhileBusy = true;
    w.cmdSend->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.FilePath, FixPath(source.path()));
    EXPECT_FALSE(w.ExitComm);
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.\r\n\r\nEvery file was sent and checked")));
    // File number 1 is qmb_admn.usr. The controller's committed copy is compared with the source
    // file in padded form.
    EXPECT_EQ(sim->committedFiles[1], Padded(NumberedFiles(source.path())[QStringLiteral("qmb_admn.usr")]));
    const QStringList lines = sim->lines();
    // The controller's record also holds the cancelled send, so the last occurrences are compared:
    // the last read of file 1 must come before the last commit.
    EXPECT_LT(lines.lastIndexOf(QStringLiteral("0301")), lines.lastIndexOf(QStringLiteral("23")))
        << "read back after the commit";
    EXPECT_EQ(w.job.LastCheck(), SendFileSetJob::Check::Same);
    EXPECT_FALSE(shown.filter(QStringLiteral(": qmb_admn.usr")).isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.filter(QStringLiteral("Sending file ")).isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.filter(QStringLiteral("Reading back file ")).isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(w.ProgressBar1->isTextVisible()) << "the step is not left standing";
    // The watcher was connected before the first send, so this covers both the cancelled and the
    // completed one.
    EXPECT_EQ(places.moved(), "");

    // Turned off, the choice is this user's from then on, and the send runs
    // as it always did: nothing read back, and the message says so.
    frmSendFiles again;
    // A new window is needed because the first has closed with a result. Its check is still on, as
    // nothing has been stored yet.
    again.FilePath = source.path();
    again.show();
    EXPECT_TRUE(again.chkVerify->isChecked());
    again.chkVerify->setChecked(false);
    // Marks where this send begins in the controller's record; the earlier checked send left read
    // lines there that must not be counted.
    const qsizetype linesBefore = sim->lines().size();
    again.cmdSend->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(sim->lines().mid(linesBefore).filter(QRegularExpression(QStringLiteral("^03"))).isEmpty());
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.\r\n\r\nThe files were sent; not checked")));
    // Never shown: the stored choice is already in effect when the window is constructed.
    frmSendFiles later;
    EXPECT_FALSE(later.chkVerify->isChecked());
}

// Covers the two ways out of an idle window. A refused path keeps it open for another try, while
// Cancel closes it at once, unlike Cancel during a send, which leaves it open.
TEST_F(LinkWindows, TheSendWindowRefusesADotPathAndCancelWhenIdleCloses)
{
    ASSERT_TRUE(ConnectTcp());
    frmSendFiles w;
    w.show();
    w.picker.txtPath->setText(QStringLiteral("/tmp/./x"));
    w.cmdSend->click();
    EXPECT_TRUE(answers.saw(QStringLiteral("The path is not valid.")));
    EXPECT_TRUE(w.isVisible());
    w.cmdCancel->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // The caller learns of the cancel through this flag and through the FilePath left empty.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_TRUE(w.FilePath.isEmpty());
}

TEST_F(LinkWindows, TheReceiveWindowReceivesIntoTheChosenFolder)
{
    QTemporaryDir target;
    ASSERT_TRUE(ConnectTcp());
    answers.rules = {{QStringLiteral("Do you want to open the received files now?"), MsgAnswer::No}};
    frmReceiveFiles w;
    w.show();
    const PlacesWhileTheBarShows places(w, w.job);
    // Set after show, because showing the window fills the box with a proposal of its own.
    w.picker.txtPath->setText(target.path());
    // The bar names each file as the send's does.
    QStringList shown;
    QObject::connect(&w.job, &ReceiveFileSetJob::progressChanged, &w, [&] {
        if (w.ProgressBar1->isTextVisible() && (shown.isEmpty() || shown.last() != w.ProgressBar1->text()))
            shown << w.ProgressBar1->text();
    });
    w.cmdReceive->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Taken from the simulated controller and not written as a number, so the test follows
    // whatever set it serves.
    const qsizetype used = sim->usedFiles().size();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("Receiving file 1 of %1: qmb_admn.usr").arg(used));
    // Since repeats in a row were dropped, as many lines as files means that each file was
    // announced once and that no step was skipped.
    EXPECT_EQ(shown.filter(QRegularExpression(QStringLiteral("^Receiving file \\d+ of %1: ").arg(used))).size(), used)
        << shown.join('|').toStdString();
    // A single arg() fills both places marked %1, so with 40 files in use the text would read 40
    // of 40.
    EXPECT_EQ(shown.last().toStdString(), QStringLiteral("Receiving file %1 of %1: qmb_vols.usr").arg(used).toStdString());
    EXPECT_FALSE(w.ProgressBar1->isTextVisible()) << "the step is not left standing";
    EXPECT_EQ(places.moved(), "") << "the folder list and the window while the bar shows";
    EXPECT_EQ(w.FilePath, FixPath(target.path()));
    EXPECT_TRUE(answers.saw(QStringLiteral("Do you want to open the received files now?")));
    // Answered No or Yes, the question has said where the set went and that it is whole.
    EXPECT_TRUE(answers.saw(QStringLiteral("The files of system SIM00001 were received and stored in:\r\n\r\n") +
                            QDir::toNativeSeparators(QDir::cleanPath(target.path())) +
                            QStringLiteral("\r\n\r\nEvery file passed its check")))
        << answers.texts().join(QLatin1Char('|')).toStdString();
    const auto files = NumberedFiles(target.path());
    EXPECT_EQ(files.at(QStringLiteral("qmb_admn.usr")), Padded(sim->liveFiles[1]));
    EXPECT_TRUE(QFile::exists(FixPath(target.path()) + QStringLiteral("QMB_FILE.DAT")));
}

// Injects one fault into the line during a single file and follows it to the end: the file must be
// read again, be stored whole, and be named in the closing question.
TEST_F(LinkWindows, TheReceiveWindowsLastQuestionNamesAFileThatCameWholeOnlyWhenReadAgain)
{
    QTemporaryDir target;
    ASSERT_TRUE(ConnectTcp());
    answers.rules = {{QStringLiteral("Do you want to open the received files now?"), MsgAnswer::No}};
    // The last block of qmb_rly.usr damaged once, and the refusal of it
    // taken for acceptance: the file comes a block short and is read again.
    const int blocks = static_cast<int>((sim->liveFiles[25].size() + 127) / 128);
    // With a single block there would be no earlier part to arrive, and the file would not be one
    // block short but empty.
    ASSERT_GE(blocks, 2);
    sim->lineFault.kind = LineFault::Kind::NakReadAsAck;
    sim->lineFault.fileNo = 25;
    // Counts bytes on the line, where each block takes 132. With 3 blocks this is 2 * 132 + 60 =
    // 324, which passes over the first two blocks and lands inside the third.
    sim->lineFault.at = (blocks - 1) * 132 + 60;
    sim->lineFault.bit = 3;
    frmReceiveFiles w;
    w.show();
    w.picker.txtPath->setText(target.path());
    w.cmdReceive->click();
    EXPECT_EQ(w.result(), QDialog::Accepted) << answers.texts().join(QLatin1Char('|')).toStdString();
    // Shows that the fault really met the transfer; a position that misses the file is caught here
    // and not mistaken for a wrong message.
    EXPECT_TRUE(sim->lineFaultFired);
    EXPECT_TRUE(answers.saw(QStringLiteral("Every file passed its check: each came as its format defines it.\r\n\r\n"
                                           "qmb_rly.usr did not come whole at first and passed its check when read "
                                           "again.\r\n\r\nDo you want to open the received files now?")))
        << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(NumberedFiles(target.path()).at(QStringLiteral("qmb_rly.usr")), Padded(sim->liveFiles[25]));
}

// Opens the window twice. The first round receives into the proposal, so that its folder exists
// when the second window has to make a new one.
TEST_F(LinkWindows, TheReceiveWindowProposesANewFolderNamedAfterTheControllerNeverTheOneJustSent)
{
    ASSERT_TRUE(ConnectTcp());
    const QString id = Ctx().link.ConnectedSystemID;
    ASSERT_FALSE(id.isEmpty()) << "the controller told its system ID as the link was made";
    // The folder just sent holds a set; it is the last folder used.
    QTemporaryDir sent;
    ASSERT_TRUE(GenerateSet(sent.path(), ToolSetFormats().back(), 3));
    // The sent folder is offered both as the current data folder and, below, as FilePath. Neither
    // may become the proposal, or the receive would replace the set just sent.
    Ctx().config.CurDataDir = FixPath(sent.path());
    QStringList proposals;
    for (int i = 0; i < 2; ++i) {
        frmReceiveFiles w;
        w.FilePath = FixPath(sent.path());
        // Taken before the window makes up the name, and compared along with the time afterwards,
        // so a run that crosses midnight accepts either date.
        const QDateTime before = QDateTime::currentDateTime();
        w.show();
        const QString proposed = w.picker.txtPath->text();
        proposals << proposed;
        EXPECT_TRUE(proposed.startsWith(SetsFolder())) << proposed.toStdString();
        EXPECT_EQ(w.picker.DirPath(), SetsFolder()) << "the list shows the folder it goes in";
        EXPECT_FALSE(QFileInfo::exists(proposed)) << "a folder of its own, made when the set comes";
        const QString name = QDir(proposed).dirName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("System ") + id + QStringLiteral(" received "))) << name.toStdString();
        EXPECT_TRUE(name.contains(before.toString(QStringLiteral("yyyy-MM-dd"))) ||
                    name.contains(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"))))
            << name.toStdString();
        if (i == 0) {
            // Received as proposed: the next window proposes another folder.
            answers.rules = {{QStringLiteral("Do you want to open the received files now?"), MsgAnswer::No}};
            w.cmdReceive->click();
            ASSERT_EQ(w.result(), QDialog::Accepted);
            // The proposal is used exactly as shown in the box, with no change on the way to the
            // result.
            EXPECT_EQ(w.FilePath, proposed);
            EXPECT_TRUE(QFile::exists(proposed + QStringLiteral("QMB_FILE.DAT")));
        } else {
            w.cmdCancel->click();
        }
    }
    EXPECT_NE(proposals[0], proposals[1]);
    // A proposed folder is new, so receiving into it must not raise the question about overwriting
    // in either round.
    for (const MsgRequest& m : answers.asked)
        EXPECT_NE(m.title, QStringLiteral("Files Exist")) << m.text.toStdString();
}

// Needs no connection, as the windows are merely shown and not used.
TEST_F(LinkWindows, TheTransferWindowsTabFromTheFolderListThroughTheirButtonsToCancel)
{
    frmSendFiles send;
    frmReceiveFiles receive;
    // The casts give both pointers the common base type, which the braced list needs to form one
    // sequence.
    for (QDialog* w : {static_cast<QDialog*>(&send), static_cast<QDialog*>(&receive)}) {
        w->show();
        EXPECT_EQ(TabOrderFaults(w).join(QLatin1Char('\n')).toStdString(), "") << w->objectName().toStdString();
        w->close();
    }
}

namespace
{

/// The transfer windows in the platform's font, at 11 points and in the
/// wider font at 11 points, in a home of a long name.
class TransferFolderBox : public ConnectTest, public ::testing::WithParamInterface<QString>
{
  protected:
    ScratchDatabases dbs;
};

/// Shows the window as a user's is shown: active, its path box taking the focus.
void ShowActive(QWidget& w)
{
    // A widget has the focus only while its window is the active one, so showing it is not enough.
    // The events are then processed so that focus and layout are settled before any text is
    // measured.
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
}

} // namespace

// The window opens with the focus in its path box, which holds a folder
// longer than the box: the box shows that folder's own name whole, the
// middle of the path left out, and the receive goes into the whole path,
// whether taken as proposed or edited and gone to with Enter.
TEST_P(TransferFolderBox, ReceiveShowsTheProposedFoldersNameWholeAndReceivesIntoTheWholePath)
{
    // The font and the home folder are set up before the window is made, because its layout and
    // the folder it proposes depend on them.
    AppFont font(GetParam());
    LongHome home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(ConnectTcp());
    // The second rule is needed in the edited round, where Enter names a folder that does not
    // exist yet.
    answers.rules = {{QStringLiteral("Do you want to open the received files now?"), MsgAnswer::No},
                     {QStringLiteral("Do you want to create it?"), MsgAnswer::Yes}};
    const QChar dots(0x2026);
    for (const bool edited : {false, true}) {
        frmReceiveFiles w;
        ShowActive(w);
        QLineEdit* box = w.picker.txtPath;
        const QString proposed = box->text();
        ASSERT_TRUE(proposed.startsWith(SetsFolder())) << proposed.toStdString();
        ASSERT_TRUE(box->hasFocus()) << "the window gives its path box the focus";
        // A condition for the checks below: a path that fits its box would not be shortened, and
        // there would be no dots to look for.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(proposed), box->contentsRect().width())
            << "a path longer than its box: " << proposed.toStdString();
        const QString shown = ShownText(box);
        EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + QDir(proposed).dirName() + QLatin1Char('/'))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(dots)) << shown.toStdString();
        // What stands before the dots must be the true beginning of the path, so the text is
        // shortened in the middle and not rewritten.
        EXPECT_TRUE(proposed.startsWith(shown.left(shown.indexOf(dots)))) << shown.toStdString();
        EXPECT_EQ(box->toolTip(), proposed);
        QString wanted = proposed;
        if (edited) {
            // The user goes to the path's end, where the name shows as it is
            // typed, and names the folder otherwise; Enter goes to it.
            QTest::keyClick(box, Qt::Key_End);
            EXPECT_TRUE(ShownText(box).endsWith(QDir(proposed).dirName() + QLatin1Char('/')))
                << ShownText(box).toStdString();
            // Backspace takes away the closing slash, so the typed words extend the folder's name
            // instead of starting a folder within it. A path /a/b/ becomes /a/b North Campus, and
            // Enter puts the slash back.
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, QStringLiteral(" North Campus"));
            wanted = proposed.chopped(1) + QStringLiteral(" North Campus/");
            EXPECT_TRUE(ShownText(box).endsWith(QStringLiteral(" North Campus"))) << ShownText(box).toStdString();
            QTest::keyClick(box, Qt::Key_Return);
            // Enter in the path box must not also press the window's button, which would start the
            // receive before the user has seen the folder.
            ASSERT_TRUE(w.isVisible()) << "Enter goes to the folder and no further";
            EXPECT_EQ(box->text(), wanted);
            EXPECT_TRUE(QFileInfo(wanted).isDir()) << "made as the user agreed";
            EXPECT_TRUE(ShownText(box).endsWith(QStringLiteral(" North Campus/"))) << ShownText(box).toStdString();
            EXPECT_TRUE(ShownText(box).contains(dots)) << ShownText(box).toStdString();
            EXPECT_EQ(box->toolTip(), wanted);
        }
        w.cmdReceive->click();
        ASSERT_EQ(w.result(), QDialog::Accepted) << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.FilePath, wanted);
        // The set's file is looked for under the full path, since a receive that used the
        // shortened text of the box would end up elsewhere.
        EXPECT_TRUE(QFile::exists(wanted + QStringLiteral("QMB_FILE.DAT")));
    }
}

// The send window shows the folder it is given, longer than its box, as the
// receive window does.
TEST_P(TransferFolderBox, SendShowsTheFoldersNameWhole)
{
    AppFont font(GetParam());
    LongHome home;
    ASSERT_TRUE(home.isValid());
    const QString folder = MakeSetsFolder() + QStringLiteral("Districts/North Campus/");
    // The folder has to exist here, as a send reads from it, whereas the receive window may
    // propose one still to be made.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ConnectTcp());
    frmSendFiles w;
    w.FilePath = folder;
    ShowActive(w);
    QLineEdit* box = w.picker.txtPath;
    // The box's text stays the whole path; what is shortened is the drawing of it, which ShownText
    // returns.
    ASSERT_EQ(box->text(), folder);
    ASSERT_TRUE(box->hasFocus());
    ASSERT_GT(box->fontMetrics().horizontalAdvance(folder), box->contentsRect().width());
    EXPECT_TRUE(ShownText(box).endsWith(QStringLiteral("/North Campus/"))) << ShownText(box).toStdString();
    w.cmdCancel->click();
}

// The parameter doubles as the end of the test's name, so each font value must be unique and made
// of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Fonts, TransferFolderBox, ::testing::Values(kDefaultFont, kElevenPoint, kWideElevenPoint),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });// A name as long as the address book takes reads whole where the user reads
// it, in each font the layout runs use: in the Connect window's list and in
// its Name box (disabled: it cannot be scrolled), and in Network Addresses,
// whose columns share the grid's width; each is whole in its tooltip too,
// for a window made narrower than the name.
class LongAddressName : public AddressWindows, public ::testing::WithParamInterface<QString>
{
};

TEST_P(LongAddressName, ReadsWholeInTheConnectWindowAndNetworkAddresses)
{
    AppFont font(GetParam());
    const QString name = QStringLiteral("Westbrook Unified School Main Office Building 2 AB");
    // Guards the premise of the test: if the text is edited, it must stay at the full 50
    // characters.
    ASSERT_EQ(name.size(), 50);
    // North Campus sorts before the long name. That puts the long name in row 2 of the Connect
    // list, behind the manual line, and in row 1 of the grid, which has no such line.
    ASSERT_TRUE(AddAddress({QStringLiteral("North Campus"), QStringLiteral("192.168.1.30"), 10005, QString()}));
    ASSERT_TRUE(AddAddress({name, QStringLiteral("10.0.4.21"), 10005, QString()}));
    {
        frmConnect w;
        ASSERT_EQ(w.List1->item(2)->text(), name);
        // Chosen before the window is shown, so the first layout already has to make room for the
        // long name in the Name box.
        w.List1->setCurrentRow(2);
        w.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(w.txtName->text(), name);
        const QStringList faults = LayoutFaults(&w, LayoutRoom(GetParam())) + CutNameFaults(&w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // The drawn text equals the name itself, so nothing was left out; the tooltips are checked
        // besides for narrower windows.
        EXPECT_EQ(ShownText(w.txtName), name);
        EXPECT_EQ(w.txtName->toolTip(), name);
        EXPECT_EQ(w.List1->item(2)->toolTip(), name);
    }
    {
        frmAddress w;
        w.show();
        QCoreApplication::processEvents();
        const QStringList faults = LayoutFaults(&w, LayoutRoom(GetParam()));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(w.Grid->item(1, 0)->text(), name);
        EXPECT_EQ(w.Grid->item(1, 0)->toolTip(), name);
        // Made as narrow as it goes: the address and the port stay in view.
        w.resize(w.minimumSizeHint().width(), w.height());
        QCoreApplication::processEvents();
        const QHeaderView* columns = w.Grid->horizontalHeader();
        // The right edge of the third column must lie within the visible area: starting at 300 and
        // 60 wide, it would need a viewport of at least 360. The name column is the one that has
        // to give way.
        EXPECT_LE(columns->sectionPosition(2) + columns->sectionSize(2), w.Grid->viewport()->width());
    }
}

// The prefix Fonts is used for the other suite as well; the suite's name is part of the full test
// name, so the two do not clash.
INSTANTIATE_TEST_SUITE_P(Fonts, LongAddressName, ::testing::Values(kDefaultFont, kElevenPoint, kWideElevenPoint),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });


