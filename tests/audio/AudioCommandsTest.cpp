// The main window's phrase and audio commands: loading and unloading the
// voice-chip image, unloading the audio phrases, clearing the audio cache and
// opening Phrase Volumes.
#include "audio/ui/AudioCommands.h"
#include "audio/clsAudio.h"
#include "audio/ui/frmToneMessages.h"
#include "audio/ui/frmVoiceVolumes.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "shell/ui/frmMaine.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Runs each audio command by its menu name on a real main window, then checks the messages that
// the guard recorded, the rows left in the scratch configuration database and the DataChanged
// flag. The constructor fills the options, card catalog and voice-chip rows before it makes the
// window, and only then installs the commands on it. Answers to questions must be queued in
// guard.messages.answers before the command runs, because the command asks while RunMenuCommand is
// still on the stack.
class AudioCommandsTest : public ::testing::Test
{
  protected:
    AudioCommandsTest()
    {
        // A main window closed by an earlier test ends the application's
        // event loop; a short run of it lets modal windows run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        DefaultVoiceChip();
        window = std::make_unique<frmMaine>();
        // The context gets a plain pointer; the fixture's unique_ptr keeps ownership.
        Ctx().mainWindow = window.get();
        InstallAudioCommands(*window);
        // The open configuration (the new main window starts without one).
        Ctx().config.CurSystemType = 4;
        Ctx().config.CurFileVersion = kVer5_08;
    }
    ~AudioCommandsTest() override
    {
        // The picker is set through a free function and is not tied to this fixture. Left in
        // place, it would answer for the file dialog in a later test that expects the real one.
        SetVoiceChipFilePicker(nullptr);
        window.reset();
    }

    // The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
    // uses the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    /// A version-1 image whose phrase 30 is "Evacuate", 3 s long.
    QByteArray image()
    {
        QByteArray b(2097160, '\0');
        b[0] = 1;
        const int dir = 8;
        const quint32 samples = 24000;
        // The length is stored in three bytes, low byte first. 24000 is 0x5DC0, so C0 5D 00 goes
        // to offsets 251 to 253 (8 + 8 * 30 + 3 onwards). At 3 s this means 8000 samples a second.
        for (int i = 0; i < 3; ++i)
            b[dir + 8 * 30 + 3 + i] = char((samples >> (8 * i)) & 0xFF);
        // The names follow 1024 bytes of length entries, 16 bytes apiece, so phrase 30 has its
        // name at 8 + 1024 + 480 = 1512. The zeros already in the buffer end the text.
        b.replace(dir + 1024 + 16 * 30, 8, "Evacuate");
        return b;
    }
    void pick(const QString& path)
    {
        // The path is captured by value, so the picker keeps returning it for every later load
        // until it is replaced.
        SetVoiceChipFilePicker([path](QWidget*) { return path; });
    }
    std::string phrase30() const
    {
        // Joining a null with || gives null in SQL, so ifnull keeps the duration readable. A
        // phrase without a description reads as "|0".
        return ColumnText(ConfigDb(), QStringLiteral("SELECT ifnull(PhraseDesc,'')||'|'||PhraseDur FROM VOICECHIP "
                                                     "WHERE PhraseID=30"))
            .toStdString();
    }

    // Members are built from top to bottom and destroyed in reverse: the data folder is there
    // before the databases, and the window goes before both.
    ScratchFolder data{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    QTemporaryDir dir;
    std::unique_ptr<frmMaine> window;
};

} // namespace

TEST_F(AudioCommandsTest, LoadingAnImageTellsEachOutcome)
{
    // The event carries 30 in EEvent and a duration of 6, so the 0 read after the good load shows
    // that the load reset it.
    ConfigDb().exec(
        QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration) VALUES (1, 1, 1, 30, 6)"));
    // Each bad file has a single fault. This one has 12 bytes, one more than the file refused for
    // its length, so only its version byte 3 can be the reason. In the same way image.txt holds a
    // good image under a wrong extension.
    QByteArray v3(12, '\0');
    v3[0] = 3;
    const struct {
        QString path;
        const char* text;
        const char* title;
    } cases[] = {
        {dir.filePath(QStringLiteral("gone.vci")), "The selected Voice Chip file does not exist.", "Invalid File"},
        {write(QStringLiteral("image.txt"), image()), "The selected file is not a valid VC Image file.",
         "Invalid File"},
        {write(QStringLiteral("short.vci"), QByteArray(11, '\1')), "Unable to read file.  The length was incorrect.",
         "Invalid File"},
        {write(QStringLiteral("v3.vci"), v3), "The selected file in not of the correct version for this system.",
         "Invalid File"},
    };
    for (const auto& c : cases) {
        // Clearing the list first lets the count of 1 prove that each refusal shows exactly one
        // message.
        guard.messages.asked.clear();
        pick(c.path);
        window->RunMenuCommand(QStringLiteral("mnuLoadVoiceChip"));
        ASSERT_EQ(1u, guard.messages.asked.size()) << c.text;
        EXPECT_EQ(c.text, guard.messages.asked[0].text.toStdString());
        EXPECT_EQ(c.title, guard.messages.asked[0].title.toStdString());
        EXPECT_EQ(MsgIcon::Exclamation, guard.messages.asked[0].icon);
    }
    // After four refusals the configuration is still unchanged and phrase 30 still has its default
    // row.
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ("|0", phrase30());

    guard.messages.asked.clear();
    // The upper-case extension must be accepted as well.
    pick(write(QStringLiteral("good.VCI"), image()));
    window->RunMenuCommand(QStringLiteral("mnuLoadVoiceChip"));
    ASSERT_EQ(1u, guard.messages.asked.size());
    EXPECT_EQ("The Voice Chip file was successfully loaded.", guard.messages.asked[0].text.toStdString());
    EXPECT_EQ("File Loaded", guard.messages.asked[0].title.toStdString());
    EXPECT_EQ(MsgIcon::Information, guard.messages.asked[0].icon);
    EXPECT_EQ("Evacuate|3", phrase30());
    EXPECT_EQ("0", ColumnText(ConfigDb(), QStringLiteral("SELECT EDuration FROM EVENTS")).toStdString());
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(window->isEnabled());

    // A load whose rewrite fails.
    ConfigDb().exec(
        QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON VOICECHIP BEGIN SELECT RAISE(ABORT, 'x'); END"));
    guard.allowErrors();
    guard.messages.asked.clear();
    // The picker still returns good.VCI, so the same valid file is loaded again and only the
    // trigger can make it fail.
    window->RunMenuCommand(QStringLiteral("mnuLoadVoiceChip"));
    ASSERT_EQ(1u, guard.messages.asked.size());
    EXPECT_EQ("The selected file could not be loaded.", guard.messages.asked[0].text.toStdString());
    EXPECT_EQ("File Error", guard.messages.asked[0].title.toStdString());
    // The earlier phrase survives the aborted insert: a failed rewrite must not leave the table
    // emptied or half filled.
    EXPECT_EQ("Evacuate|3", phrase30());
}

TEST_F(AudioCommandsTest, TheFileDialogPicksTheImageAndItsCancelSaysNothing)
{
    const QString path = write(QStringLiteral("dialog.vci"), image());
    // No picker is set in this test, so the command opens its real dialog. The driver has to be
    // started first, since RunMenuCommand does not return until the dialog is closed.
    ModalDriver cancel;
    cancel.then(QStringLiteral("dlgLoadVoiceChip"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    cancel.start();
    window->RunMenuCommand(QStringLiteral("mnuLoadVoiceChip"));
    EXPECT_TRUE(cancel.done());
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_FALSE(Ctx().config.DataChanged);

    ModalDriver choose;
    choose.then(QStringLiteral("dlgLoadVoiceChip"), [path](QWidget* w) {
        auto* d = static_cast<QFileDialog*>(w);
        EXPECT_EQ(QStringList{QStringLiteral("VC Image files (*.vci)")}, d->nameFilters());
        // The folder is set before the file is selected, because selectFile gets a bare name here.
        d->setDirectory(QFileInfo(path).absolutePath());
        d->selectFile(QFileInfo(path).fileName());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    choose.start();
    window->RunMenuCommand(QStringLiteral("mnuLoadVoiceChip"));
    EXPECT_TRUE(choose.done());
    EXPECT_EQ("Evacuate|3", phrase30());
}

TEST_F(AudioCommandsTest, UnloadingAsksFirst)
{
    // All three columns start with values other than their defaults, so the checks after the
    // unload can tell a reset from a row that was never touched.
    ConfigDb().exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Evacuate', PhraseDur=3, RealDur=2.5 "
                                   "WHERE PhraseID=30"));
    ConfigDb().exec(
        QStringLiteral("INSERT INTO RAFILES (FileID, FileDesc, FileUsed, FileSize) VALUES (140, 'Bell', 1, 99)"));

    guard.messages.answers = {MsgAnswer::No};
    window->RunMenuCommand(QStringLiteral("mnuUnloadVoiceChip"));
    EXPECT_EQ("Unload Voice Chip Phrases", guard.messages.asked.at(0).title.toStdString());
    EXPECT_EQ("Evacuate|3", phrase30());
    EXPECT_FALSE(Ctx().config.DataChanged);

    guard.messages.answers = {MsgAnswer::Yes};
    window->RunMenuCommand(QStringLiteral("mnuUnloadVoiceChip"));
    EXPECT_EQ("|0", phrase30());
    EXPECT_EQ("0",
              ColumnText(ConfigDb(), QStringLiteral("SELECT RealDur FROM VOICECHIP WHERE PhraseID=30")).toStdString());
    EXPECT_TRUE(Ctx().config.DataChanged);

    // The audio-phrase command belongs to configurations of type 5.
    Ctx().config.CurSystemType = 5;
    // The voice-chip unload left this flag true. It is cleared so that the last check can only be
    // met by the audio-phrase command.
    Ctx().config.DataChanged = false;
    guard.messages.answers = {MsgAnswer::No};
    window->RunMenuCommand(QStringLiteral("mnuUnloadRAFiles"));
    EXPECT_EQ("Bell",
              ColumnText(ConfigDb(), QStringLiteral("SELECT FileDesc FROM RAFILES WHERE FileID=140")).toStdString());
    guard.messages.answers = {MsgAnswer::Yes};
    window->RunMenuCommand(QStringLiteral("mnuUnloadRAFiles"));
    EXPECT_EQ("Descriptions for all audio phrases will be removed from the currently open data files.  Do you want "
              "to continue?",
              guard.messages.asked.back().text.toStdString());
    // The row stays, but its description becomes null rather than an empty text; the <null> marker
    // tells the two apart.
    EXPECT_EQ("<null>|0|0",
              ColumnText(ConfigDb(), QStringLiteral("SELECT ifnull(FileDesc,'<null>')||'|'||FileUsed||'|'||"
                                                    "FileSize FROM RAFILES WHERE FileID=140"))
                  .toStdString());
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(AudioCommandsTest, ClearingTheCacheAsksWithNoAsTheDefault)
{
    // The cache root is redirected before clsAudio works out its path, so the test cannot delete
    // files from the user's own cache.
    ScratchFolder userCache{"XDG_CACHE_HOME"};
    const QString cache = clsAudio().CachePath();
    ASSERT_TRUE(QDir().mkpath(cache));
    // The names are appended without a separator, so CachePath() has to end with one; otherwise
    // the count of three files below would fail.
    for (const char* name : {"a.wav", "b.raw", "keep.txt"})
        QFile(cache + QLatin1String(name)).open(QIODevice::WriteOnly);

    guard.messages.answers = {MsgAnswer::No};
    window->RunMenuCommand(QStringLiteral("mnuClearCache"));
    ASSERT_EQ(1u, guard.messages.asked.size());
    EXPECT_EQ("Clear Cache", guard.messages.asked[0].title.toStdString());
    // The default is No, so pressing Return on the question deletes nothing.
    EXPECT_EQ(1, guard.messages.asked[0].defaultButton);
    EXPECT_EQ(3u, QDir(cache).entryList(QDir::Files).size());

    guard.messages.answers = {MsgAnswer::Yes};
    window->RunMenuCommand(QStringLiteral("mnuClearCache"));
    EXPECT_EQ(QStringList{QStringLiteral("keep.txt")}, QDir(cache).entryList(QDir::Files));
}

TEST_F(AudioCommandsTest, PhraseVolumesOpensOnceAndIsRestored)
{
    DefaultVoiceVolumes();
    window->RunMenuCommand(QStringLiteral("mnuVoiceVolumes"));
    ASSERT_EQ(1, window->mdiArea()->subWindowList().size());
    QMdiSubWindow* sub = window->mdiArea()->subWindowList().first();
    EXPECT_EQ("frmVoiceVolumes", sub->widget()->objectName().toStdString());
    // Minimizing the window first makes the second command show both effects: it adds no second
    // window and it restores the existing one.
    sub->showMinimized();
    window->RunMenuCommand(QStringLiteral("mnuVoiceVolumes"));
    EXPECT_EQ(1, window->mdiArea()->subWindowList().size());
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_TRUE(window->closeAllForms(0, false, false));
}

TEST_F(AudioCommandsTest, ToneMessagesOpenOnceFromTheOstrelMenu)
{
    // The flag must be set before the menu options are refreshed, since the refresh is what
    // enables the item.
    Ctx().config.OstrelInUse = true;
    window->FileOpen_DoMenu_Options();
    EXPECT_TRUE(window->Item(QStringLiteral("mnuToneMessages"))->isEnabled());
    window->RunMenuCommand(QStringLiteral("mnuToneMessages"));
    window->RunMenuCommand(QStringLiteral("mnuToneMessages"));
    int open = 0;
    // Windows are counted by type, so another child window in the area would not disturb the
    // result.
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
        if (dynamic_cast<frmToneMessages*>(sub->widget()))
            ++open;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(guard.messages.asked.empty()); // no "not available" message
}
