#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/State.h"
#include "startup/Login.h"
#include "startup/Settings.h"
#include "startup/ui/frmChangePswd.h"
#include "startup/ui/frmIntro.h"
#include "startup/ui/frmLogin.h"
#include "startup/ui/frmStartup.h"
#include "startup/ui/Logos.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace qmb::test {
namespace {

// Keeps menu commands and startup ticks in the order they arrive instead of acting on them, so a
// test can compare the exact sequence. Nothing here empties the lists; a test that loops over
// cases has to clear them itself.
class CommandRecorder : public RecordingMainWindow {
public:
    QStringList commands;
    QList<bool> ticks;
    void RunMenuCommand(const QString& item) override { commands << item; }
    void SetStartupChecked(bool t) override { ticks << t; }
};

/// The colour of a grabbed window at a point given in the window's own
/// coordinates, whatever the screen's scale.
QColor colourAt(const QImage& grabbed, int x, int y)
{
    // A grab holds device pixels, so the point is scaled first: at a ratio of 2 the point (30, 30)
    // is read from pixel (60, 60).
    return grabbed.pixelColor((QPointF(x, y) * grabbed.devicePixelRatio()).toPoint());
}

/// The middle of a grabbed window's width, in its own coordinates.
int middleOf(const QImage& grabbed) { return qRound(grabbed.width() / grabbed.devicePixelRatio()) / 2; }

// Members are built in the order they are declared, so the data folder and the guard exist before
// the databases, and the constructor body runs after all of them. They are destroyed in reverse,
// so the recorder that the context points to goes before the guard does.
class StartupWindowsTest : public ::testing::Test {
protected:
    StartupWindowsTest()
    {
        InitSysOptions();
        Ctx().mainWindow = &main;
    }
    // The texts pile up over a whole test, so a test with several cases clears the guard's list or
    // looks at the last entry.
    QStringList asked() const { return guard.messages.texts(); }

    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    CommandRecorder main;
};

TEST_F(StartupWindowsTest, ChangePasswordWithoutAPasswordStartsCleared)
{
    frmChangePswd w;
    EXPECT_FALSE(w.chkRequire->isChecked());
    // Without a password the tick box starts off, and it governs both labels and both fields;
    // ticking it below must enable them again.
    for (QWidget* c : std::initializer_list<QWidget*>{w.Label1, w.Label2, w.txtPassword, w.txtPassword2})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w.txtPassword->maxLength(), 8);
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
    w.chkRequire->setChecked(true);
    EXPECT_TRUE(w.txtPassword2->isEnabled());
}

TEST_F(StartupWindowsTest, ChangePasswordChecksBothFieldsBeforeStoring)
{
    // The order of the checks shows in the cases: fields that differ are reported as a mismatch
    // even when one is empty, and only equal fields can be called invalid, as two blanks are. The
    // case that stores comes last, because the earlier ones expect that no password is set yet.
    const struct {
        const char* first;
        const char* second;
        const char* message; // "" = stored
    } cases[] = {
        {"", "abc", "Passwords don't match. Please try again."},
        {"abc", "abd", "Passwords don't match. Please try again."},
        {"  ", "  ", "Invalid password. Please try again."},
        {"ab ", "ab ", ""},
    };
    for (const auto& c : cases) {
        guard.messages.asked.clear();
        frmChangePswd w;
        w.chkRequire->setChecked(true);
        w.txtPassword->setText(QString::fromLatin1(c.first));
        w.txtPassword2->setText(QString::fromLatin1(c.second));
        w.cmdAccept->click();
        // The first character of an empty string is its terminating zero, so the empty message
        // selects the branch for a stored password.
        if (*c.message) {
            EXPECT_EQ(asked(), QStringList{QString::fromLatin1(c.message)}) << c.first << "/" << c.second;
            EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Data"));
            EXPECT_FALSE(PasswordIsSet());
        } else {
            EXPECT_TRUE(asked().isEmpty());
            EXPECT_EQ(w.result(), int(QDialog::Accepted));
            // The trailing blank is part of the password: "ab " matches and "ab" does not, so the
            // text must not be trimmed on its way to storage.
            EXPECT_TRUE(CheckPassword(QStringLiteral("ab ")));
            EXPECT_FALSE(CheckPassword(QStringLiteral("ab")));
        }
    }
    // A new window picks up the stored password by starting ticked. Accepting it unticked removes
    // the password, with nothing typed in the fields.
    frmChangePswd again;
    EXPECT_TRUE(again.chkRequire->isChecked());
    again.chkRequire->setChecked(false);
    again.cmdAccept->click();
    EXPECT_FALSE(PasswordIsSet());
}

TEST_F(StartupWindowsTest, LoginAcceptsOnlyTheExactPassword)
{
    ChangeSysPswd(QStringLiteral("abc"));
    frmLogin login;
    login.txtPassword->setText(QStringLiteral("ABC"));
    login.cmdOK->click();
    EXPECT_FALSE(login.LoginSucceeded);
    // Stops the test when the list is not exactly this one message, which also guards the index on
    // the next line. The same window then accepts a second try, so a wrong password does not end
    // the login.
    ASSERT_EQ(asked(), QStringList{"Invalid Password"});
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Login"));
    login.txtPassword->setText(QStringLiteral("abc"));
    login.cmdOK->click();
    EXPECT_TRUE(login.LoginSucceeded);

    // The right password alone is not enough: closing without OK must leave LoginSucceeded false.
    frmLogin closed;
    closed.txtPassword->setText(QStringLiteral("abc"));
    closed.reject(); // the close box
    EXPECT_FALSE(closed.LoginSucceeded);

    // Puts a value in the password field of the database that cannot be used for checking. Even
    // the right password must then fail, and with its own text instead of "Invalid Password". The
    // last message is compared because the list still holds the one from the first window.
    SysDb().exec(QStringLiteral("UPDATE SYSTEM SET QuorelID = 'pbkdf2-sha256$2147483647$AAAA'"));
    frmLogin damaged;
    damaged.txtPassword->setText(QStringLiteral("abc"));
    damaged.cmdOK->click();
    EXPECT_FALSE(damaged.LoginSucceeded);
    EXPECT_EQ(asked().last(), UnusablePasswordText());
}

// The stored value is the reverse of the tick box: ticked stores "0" and unticked stores "1", and
// the main window gets false and true to match. Both Cancel and a plain reject store it, and
// neither runs a command.
TEST_F(StartupWindowsTest, StartupWindowStoresTheShowChoiceHoweverItCloses)
{
    {
        frmStartup w;
        EXPECT_TRUE(w.optNew->isChecked());
        EXPECT_FALSE(w.chkShow->isChecked());
        EXPECT_EQ(w.windowTitle(), Ctx().build.ToolTitle);
        EXPECT_FALSE(w.cmdHelp->isHidden()) << "this build has a manual";
        w.chkShow->setChecked(true);
        w.cmdCancel->click();
    }
    EXPECT_EQ(GetSetting(QStringLiteral("StartScreen")), QStringLiteral("0"));
    {
        frmStartup w;
        w.reject();
    }
    EXPECT_EQ(GetSetting(QStringLiteral("StartScreen")), QStringLiteral("1"));
    EXPECT_EQ(main.ticks, (QList<bool>{false, true}));
    EXPECT_TRUE(main.commands.isEmpty());
}

TEST_F(StartupWindowsTest, StartupWindowsOptionPicturesAreOneSizeAndTheOptionsLineUp)
{
    frmStartup w;
    // Positions are only meaningful once the layout has run, so the window is shown and its
    // pending events are handled before anything is measured.
    w.show();
    QApplication::processEvents();
    int left = -1;
    for (const char* name : {"imgNew", "imgOpen", "imgCommunicate"}) {
        auto* picture = w.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        // The size is taken without the screen's scale, so a 64 by 64 pixmap with a ratio of 2
        // still counts as 32 by 32.
        EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(32, 32)) << name;
        EXPECT_EQ(picture->size(), QSize(32, 32)) << name;
    }
    for (QRadioButton* option : {w.optNew, w.optOpen, w.optCommunicate}) {
        // The position is mapped to the window because an option's own x is relative to its
        // parent. The first option sets the reference, with -1 meaning that none is set yet.
        const int x = option->mapTo(&w, QPoint(0, 0)).x();
        if (left < 0)
            left = x;
        EXPECT_EQ(x, left) << option->objectName().toStdString() << " lines up with the first option";
    }
    w.reject();
}

TEST_F(StartupWindowsTest, StartupWindowRunsTheChosenCommand)
{
    const struct {
        const char* option;
        const char* command;
    } cases[] = {{"optNew", "mnuFileNew"}, {"optOpen", "mnuFileOpen"}};
    for (const auto& c : cases) {
        // The recorder belongs to the fixture and outlives each window, so commands of the
        // previous case would otherwise be counted again.
        main.commands.clear();
        frmStartup w;
        w.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        w.cmdOK->click();
        EXPECT_EQ(main.commands, QStringList{QString::fromLatin1(c.command)});
    }
    main.commands.clear();
    frmStartup w;
    w.cmdHelp->click();
    EXPECT_EQ(main.commands, QStringList{"mnuHelpContents"});
}

TEST_F(StartupWindowsTest, CommunicateOpensTheCommunicateWindowWhoseCancelConnectsNothing)
{
    frmStartup w;
    w.optCommunicate->setChecked(true);
    bool sawComm = false;
    // The click on OK does not return while the modal window is open, so the answer has to be
    // queued beforehand. The timer fires inside the modal window's own event loop, checks the
    // default choice and clicks Cancel, which lets the click return.
    QTimer::singleShot(0, [&] {
        if (auto* comm = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            comm && comm->objectName() == QStringLiteral("frmStartupComm")) {
            sawComm = true;
            EXPECT_TRUE(comm->findChild<QRadioButton*>(QStringLiteral("optDirect"))->isChecked());
            comm->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        }
    });
    w.cmdOK->click();
    // Without this flag the test would also pass if no window had opened, since the command list
    // is empty in that case too.
    EXPECT_TRUE(sawComm);
    EXPECT_TRUE(main.commands.isEmpty());
}

TEST_F(StartupWindowsTest, CommunicateWindowConnectsTheChosenWay)
{
    const struct {
        const char* option;
        const char* command;
    } cases[] = {{"optDirect", "mnuDirectConnect"}, {"optModem", "mnuModemNormal"}, {"optNetwork", "mnuNetConnect"}};
    for (const auto& c : cases) {
        main.commands.clear();
        frmStartupComm w;
        w.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        w.cmdOK->click();
        EXPECT_EQ(main.commands, QStringList{QString::fromLatin1(c.command)});
    }
}

TEST_F(StartupWindowsTest, SplashHasTheSizeOfTheFamilyPicture)
{
    frmIntro intro;
    EXPECT_EQ(intro.size(), intro.logos.imgTessaly->size());
    // The splash is never shown here, so isVisible() would be false for every child. isHidden()
    // still tells which ones were explicitly hidden.
    EXPECT_FALSE(intro.logos.imgTessaly->isHidden());
    EXPECT_TRUE(intro.Frame1->isHidden());
    EXPECT_EQ(intro.lblVersion->text(), QStringLiteral("Version - 5.08"));
}

TEST_F(StartupWindowsTest, SplashShowsTheFamilysPicture)
{
    frmIntro intro;
    const QImage shown = intro.grab().toImage();
    // Its frame in the family's colour, white inside.
    EXPECT_EQ(colourAt(shown, middleOf(shown), 9), QColor(150, 20, 40));
    EXPECT_EQ(colourAt(shown, 30, 30), QColor(Qt::white));
}

TEST_F(StartupWindowsTest, SplashShowsTheBuildsPictureFileAndDrawsThePictureWhenTheFileIsUnfit)
{
    Ctx().build.ToolSysType = 6;
    // Builds a new window for each picture, so a change to the file in between can take effect.
    const auto shown = [] {
        frmIntro intro;
        return intro.grab().toImage();
    };
    const QPoint inside(30, 30);
    ScratchFolder share("QMB_SHARE_DIR");
    // Taken while the share folder holds no picture file, this is the drawn picture that the later
    // grabs are compared with.
    const QImage drawn = shown();
    const int pictureWidth = 2 * middleOf(drawn);
    EXPECT_EQ(colourAt(drawn, middleOf(drawn), 9), QColor(20, 110, 60));

    QString why;
    ASSERT_TRUE(WriteLogoPictures(share.path(), &why)) << why.toStdString();
    EXPECT_EQ(shown(), drawn);

    // The file is what is shown: a pixel changed in it shows.
    QFile file(share.filePath("imgORV.pic"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Pixels follow a 16 byte header, row by row, four bytes each. With a width of 480, for
    // example, the point (30, 30) lies at 16 + (30 * 480 + 30) * 4 = 57736. The seek is needed
    // because reading the whole file left the position at its end.
    ASSERT_TRUE(file.seek(16 + (inside.y() * pictureWidth + inside.x()) * 4));
    file.write(QByteArray::fromHex("ff0000ff")); // blue, in memory order
    file.close();
    EXPECT_EQ(colourAt(shown(), inside.x(), inside.y()), QColor(Qt::blue));

    // A file cut short, or of another size, is left alone.
    const struct {
        const char* what;
        QByteArray bytes;
    } unfit[] = {
        {"cut short", whole.left(whole.size() - 4)},
        {"another size", whole.left(8) + QByteArray::fromHex("f0000000a4010000") + whole.mid(16)},
        {"not a picture", QByteArray(whole.size(), 'x')},
    };
    for (const auto& c : unfit) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // An unfit file must lead back to the drawn picture, not to a blank or partly filled one.
        EXPECT_EQ(shown(), drawn) << c.what;
    }
}

} // namespace
} // namespace qmb::test
