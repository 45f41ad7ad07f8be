// File > Open, the recent folders, Save, Save As and Close through the main
// window's menu, with the folder windows and the card-slot dialog driven
// through their named controls and the questions answered by script.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"
#include "shell/ui/frmOpenFiles.h"
#include "shell/ui/frmSaveFiles.h"
#include "core/Paths.h"
#include "core/Utility.h"
#include "startup/CardSlotSetup.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"
#include "support/DbTools.h"
#include "support/HexDiff.h"
#include "support/LayoutCheck.h"
#include "support/LayoutFonts.h"
#include "support/LongHome.h"
#include "support/SetGenerator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace qmb::test {
namespace {

// Returns only when the button's handler has finished, so a caller can look at the window right
// after it to learn whether the press was accepted.
void click(QWidget* w, const char* button) { ClickButton(w, button); }

/// Types a path into the folder window's path box and presses its main button;
/// a window still up afterwards (a refused path) is cancelled.
std::function<void(QWidget*)> typePathAnd(const QString& path, const char* button)
{
    // The path is copied into the step, but the button name is kept as a pointer and must live
    // until the step has run.
    return [path, button](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
        click(w, button);
        // An accepted path closes the window during the click. A refused one leaves it up, and
        // without the cancel its modal loop would keep the menu trigger from returning.
        if (w->isVisible())
            click(w, "cmdCancel");
    };
}

void pressOK(QWidget* w) { click(w, "cmdOK"); }

// A path that already ends in a slash is left alone, so applying this twice does no harm: /tmp/a
// and /tmp/a/ both give /tmp/a/. An empty path would give the root.
QString WithSlash(const QString& p) { return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/'); }

// Gives each case a main window with the open, save and close commands installed, a scratch data
// folder, scripted answers to questions and a counter for the configuration window. A case queues
// steps on a ModalDriver, triggers a menu item and then asserts that the driver is done. The
// queueing must come first, since the trigger blocks while a modal window is up.
class FileOpenSaveTest : public ::testing::Test {
protected:
    FileOpenSaveTest()
        : setsFolderBefore(QFileInfo::exists(SetsFolder()))
    {
        // A main window closed by an earlier test ends the application's
        // event loop, after which every modal window returns at once; a
        // short run of the application loop clears that again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // Options, card catalog and file handlers are set up before the window is built, and the
        // commands are installed only once the context points at it.
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallFileOpenSave(*window);
        window->SetCommandHandler(QStringLiteral("mnuSystemConfig"), [this] { ++systemWindowShown; });
        // Program start fills the recent list from the settings; here it starts empty.
        for (int i = 0; i < 4; ++i)
            window->SetRecentCaption(i, QString());
    }
    ~FileOpenSaveTest() override
    {
        // The window goes while the working database is still open. The sets folder is cleared
        // last, when neither of them is in use.
        window.reset();
        CloseWorkingDatabase();
        // The sets folder a case made, with the sets it saved there, goes
        // again: the next case of the program's run finds the home as the
        // first found it (a first save proposes "New set 1").
        const QString sets = SetsFolder();
        // The three checks stand before a recursive delete. A folder that was there before the
        // case stays, and an empty or relative path, which would be taken from the working
        // directory, is left alone.
        if (!setsFolderBefore && QDir::isAbsolutePath(sets) && QFileInfo(sets).isDir())
            QDir(sets).removeRecursively();
    }
    // Declared ahead of the other members and therefore initialised first: it records whether the
    // sets folder existed before the scratch folder and the context were set up.
    const bool setsFolderBefore;

    /// A generated set of format 5.08 in a fresh folder, as the reader takes it.
    QString makeRawSet(QTemporaryDir& dir, std::uint32_t seed = 11)
    {
        QString error;
        EXPECT_TRUE(GenerateSet(dir.path(), ToolSetFormats().back(), seed, nullptr, &error)) << error.toStdString();
        return WithSlash(dir.path());
    }

    /// A generated set brought into line with its card set: opened once
    /// through the window (the card-slot dialog settles what the cards
    /// imply) and saved into the folder. Leaves nothing open and no trace
    /// in the recent list, the messages or the counters.
    QString makeSet(QTemporaryDir& dir, std::uint32_t seed = 11)
    {
        // This folder vanishes when the function returns. Save As has by then made dir the current
        // folder, and the close has ended the work on the set.
        QTemporaryDir raw;
        openThroughWindow(makeRawSet(raw, seed));
        ModalDriver save;
        save.then(QStringLiteral("frmSaveFiles"), typePathAnd(dir.path(), "cmdSave"));
        save.start();
        trigger("mnuFileSaveAs");
        EXPECT_TRUE(save.done());
        trigger("mnuFileClose");
        EXPECT_FALSE(ConfigDb().isOpen());
        // The open and the save above went through the same list, messages, last folder and
        // counter that the cases check. If they stayed, a case that expects its folder in entry 1
        // or a count of one would also see this helper's traces.
        for (int i = 0; i < 4; ++i)
            window->SetRecentCaption(i, QString());
        window->AddMRU(QString());
        guard.messages.asked.clear();
        Ctx().config.CurDataDir.clear();
        systemWindowShown = 0;
        return WithSlash(dir.path());
    }

    /// File > Open of the folder through the folder window, card-slot dialog accepted.
    void openThroughWindow(const QString& folder)
    {
        // A driver of its own keeps these two steps apart from those a case queues on the
        // fixture's driver. The helper serves only openings that succeed: a refused folder brings
        // no card-slot dialog, so the second step would stay open and the ASSERT would fail.
        ModalDriver open;
        open.then(QStringLiteral("frmOpenFiles"), typePathAnd(folder, "cmdOpen"));
        open.then(QStringLiteral("frmBoardConfig"), pressOK);
        open.start();
        window->Item(QStringLiteral("mnuFileOpen"))->trigger();
        ASSERT_TRUE(open.done());
    }

    void trigger(const char* item) { window->Item(QString::fromLatin1(item))->trigger(); }

    /// The configuration is closed: state cleared, database closed, menus back.
    void expectNothingOpen()
    {
        // The last data folder and the recent list are left out, because the cases differ in what
        // they expect of them after a close or a failed open.
        const ConfigState& cfg = Ctx().config;
        EXPECT_EQ(cfg.CurSystemType, 0);
        EXPECT_TRUE(cfg.CurFileRevision.isEmpty());
        EXPECT_TRUE(cfg.SlotLetters[0].isEmpty());
        EXPECT_FALSE(cfg.DataChanged);
        EXPECT_FALSE(ConfigDb().isOpen());
        EXPECT_TRUE(window->CurrentFolder().isEmpty());
        EXPECT_FALSE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled());
        EXPECT_TRUE(window->Item(QStringLiteral("mnuFileOpen"))->isEnabled());
    }

    // The scratch folder is built before the context and the window and destroyed after them, so
    // the data folder exists for as long as either may use it.
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    std::unique_ptr<frmMaine> window;
    ModalDriver driver;
    int systemWindowShown = 0;
};

TEST_F(FileOpenSaveTest, OpenReadsTheFolderAndMakesItTheOpenConfiguration)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    openThroughWindow(dir.path()); // typed without the trailing separator

    const ConfigState& cfg = Ctx().config;
    EXPECT_EQ(cfg.CurSystemType, 4);
    EXPECT_EQ(cfg.CurFileRevision.toStdString(), "(5.08)");
    EXPECT_FALSE(cfg.DataChanged);
    EXPECT_TRUE(ConfigDb().isOpen());
    // Here, in the last data folder and in the recent list, the path carries its closing
    // separator, although it was typed without one.
    EXPECT_EQ(window->CurrentFolder(), folder);
    EXPECT_EQ(cfg.CurDataDir, folder);
    EXPECT_EQ(window->RecentFolders()[0], folder);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuMRUFile1"))->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ") + folder));
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled());
    // Open is off while a configuration is open: a second set can be opened only after Close.
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileOpen"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_EQ(systemWindowShown, 1);
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FileOpenSaveTest, SaveAsWritesTheSameSetIntoAnotherFolderAndMakesItCurrent)
{
    QTemporaryDir dir, other;
    const QString folder = makeSet(dir);
    openThroughWindow(folder);
    // The folder list keeps its size, and the window too, while the
    // progress bar shows below it: the bar's room is kept.
    QSize listShown, listSaving, windowShown, windowSaving;
    int barShown = 0;
    driver.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
        auto* list = w->findChild<QWidget*>(QStringLiteral("Dir1"));
        auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        ASSERT_TRUE(list && bar);
        listShown = list->size();
        windowShown = w->size();
        // The bar moves while the save runs inside the click, when the step itself cannot look, so
        // the sizes are taken from the bar's own signal. The variables captured by reference
        // outlive the window, since the trigger returns only after it has closed. Passing w as the
        // context ends the connection together with the window.
        QObject::connect(bar, &QProgressBar::valueChanged, w, [&, list, bar, w] {
            if (!bar->isVisible())
                return;
            ++barShown;
            // A layout request normally waits for the event loop. Delivering it and activating the
            // layout here brings out a change of size at once, so the sizes read next are those
            // the bar really causes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            w->layout()->activate();
            listSaving = list->size();
            windowSaving = w->size();
        });
        typePathAnd(other.path(), "cmdSave")(w);
    });
    driver.start();
    trigger("mnuFileSaveAs");
    ASSERT_TRUE(driver.done());
    EXPECT_GT(barShown, 0) << "the progress bar never showed";
    EXPECT_EQ(listSaving, listShown) << "the folder list while the bar shows";
    EXPECT_EQ(windowSaving, windowShown) << "the window while the bar shows";

    const QString target = WithSlash(other.path());
    EXPECT_EQ(window->CurrentFolder(), target);
    EXPECT_EQ(Ctx().config.CurDataDir, target);
    EXPECT_EQ(window->RecentFolders()[0], target);
    EXPECT_EQ(window->RecentFolders()[1], folder);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ") + target));
    EXPECT_FALSE(Ctx().config.DataChanged);
    const auto before = ReadSetFolder(folder);
    const auto after = ReadSetFolder(target);
    // An equal count, together with each name being found below, means that both folders hold the
    // same file names, with none left over in the target.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.count(name));
        EXPECT_TRUE(SameBytes(bytes, after.at(name)));
    }
}

TEST_F(FileOpenSaveTest, SaveAsIntoAFolderHoldingAnotherSetAsksAndNoKeepsTheWindowOpen)
{
    QTemporaryDir dir, other;
    const QString folder = makeSet(dir, 11);
    // makeSet opens and closes a configuration of its own, so both sets are made before the one
    // under test is opened. The different seed gives the occupied folder contents of its own to
    // protect.
    const QString occupied = makeSet(other, 12);
    const auto untouched = ReadSetFolder(occupied);
    openThroughWindow(folder);
    guard.messages.answers = {MsgAnswer::No};
    bool stayedOpen = false;
    driver.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(occupied);
        click(w, "cmdSave");
        // Read between the two clicks, because the cancel closes the window whatever the answer
        // did.
        stayedOpen = w->isVisible();
        click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileSaveAs");
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(guard.messages.texts().join(QLatin1Char('|')).contains(QStringLiteral("overwrite")));
    EXPECT_EQ(ReadSetFolder(occupied), untouched);
    EXPECT_EQ(window->CurrentFolder(), folder);
}

/// Close with unsaved edits: the answer decides whether the edit reaches the disk.
struct CloseCase {
    // Used as the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    MsgAnswer answer;
    bool written;      ///< the edit is in the folder's system file afterwards
    bool stillOpen;
};

class CloseWithEdits : public FileOpenSaveTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithEdits, TheAnswerDecidesWhetherToSaveAndWhetherToClose)
{
    const CloseCase c = GetParam();
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    // The edit to MISC below reaches the disk in this file, so its bytes tell whether a save ran.
    const QByteArray original = ReadSetFolder(folder).at(QStringLiteral("qmb_admn.usr"));
    openThroughWindow(folder);

    // An edit in the working database, as an editor would leave it.
    ConfigDb().exec(QStringLiteral("UPDATE MISC SET OffhookTimeout = (OffhookTimeout + 1) % 256"));
    // Changing the database does not tell the shell anything. The flag marks the set as changed,
    // and the refresh then brings the Save item into line with it.
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();

    guard.messages.answers = {c.answer};
    trigger("mnuFileClose");

    // An ASSERT and not an EXPECT, because front() must not be called on an empty list.
    ASSERT_GE(guard.messages.asked.size(), 1u);
    const MsgRequest& q = guard.messages.asked.front();
    EXPECT_EQ(q.text, QStringLiteral("Do you want to save changes to ") + folder + QStringLiteral("?"));
    EXPECT_EQ(q.title, QStringLiteral("Save Changes"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(guard.messages.asked.size(), 1u) << "no send offer without a controller";

    const QByteArray now = ReadSetFolder(folder).at(QStringLiteral("qmb_admn.usr"));
    EXPECT_EQ(now != original, c.written);
    EXPECT_EQ(Ctx().config.UnloadCancelled, c.stillOpen);
    // Cancel must lose nothing: the database stays open with the edit in it, the set still counts
    // as changed and Save can still be used.
    if (c.stillOpen) {
        EXPECT_TRUE(ConfigDb().isOpen());
        EXPECT_TRUE(Ctx().config.DataChanged);
        EXPECT_EQ(window->CurrentFolder(), folder);
        EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    } else {
        expectNothingOpen();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithEdits,
                         ::testing::Values(CloseCase{"Yes", MsgAnswer::Yes, true, false},
                                           CloseCase{"No", MsgAnswer::No, false, false},
                                           CloseCase{"Cancel", MsgAnswer::Cancel, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileOpenSaveTest, CloseWithNothingChangedAsksNothing)
{
    QTemporaryDir dir;
    // makeSet has already settled what the cards imply, so opening the set changes nothing and the
    // close has no reason to ask.
    openThroughWindow(makeSet(dir));
    trigger("mnuFileClose");
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_FALSE(Ctx().config.UnloadCancelled);
    expectNothingOpen();
}

TEST_F(FileOpenSaveTest, ANewSetSavedAndOpenedAgainIsUnchangedAndClosesWithoutAQuestion)
{
    // The fixture installs only the open, save and close commands; File > New has an installer of
    // its own.
    InstallFileNewConvert(*window);
    driver.then(QStringLiteral("frmSelectCPU"), [](QWidget* w) {
        w->findChild<QRadioButton*>(QStringLiteral("optNTP"))->setChecked(true);
        click(w, "cmdOK");
    });
    driver.then(QStringLiteral("frmBoardConfig"), pressOK);
    driver.start();
    trigger("mnuFileNew");
    ASSERT_TRUE(driver.done());
    ASSERT_TRUE(ConfigDb().isOpen());
    // A new configuration uses the built-in daylight-saving rule 1.
    EXPECT_EQ(test::ColumnText(ConfigDb(), QStringLiteral("SELECT DSTSPMonth || ',' || DSTSPDay || ',' || DSTSPHour || "
                                                           "',' || DSTFMonth || ',' || DSTFDay || ',' || DSTFHour FROM MISC")),
              QStringLiteral("255,1,0,0,0,0"));

    QTemporaryDir dir;
    driver.then(QStringLiteral("frmSaveFiles"), typePathAnd(dir.path(), "cmdSave"));
    driver.start();
    trigger("mnuFileSaveAs");
    ASSERT_TRUE(driver.done());
    // New raised the changed flag and the save cleared it, so this close must go through without a
    // question.
    trigger("mnuFileClose");
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    expectNothingOpen();

    openThroughWindow(dir.path());
    EXPECT_FALSE(Ctx().config.DataChanged);
    trigger("mnuFileClose");
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    expectNothingOpen();
}

TEST_F(FileOpenSaveTest, OpeningASetWithACutShortEventFileNamesTheFile)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    QFile events(folder + QStringLiteral("qmb_ev_c.usr"));
    // The cut comes after makeSet has settled the set, so the shortage is the one thing the
    // opening has to report, and the message list can be compared whole.
    ASSERT_TRUE(events.resize(20));
    openThroughWindow(folder);
    EXPECT_TRUE(ConfigDb().isOpen());
    EXPECT_EQ(guard.messages.texts(),
              QStringList{QStringLiteral(
                  "The file qmb_ev_c.usr was shorter than expected; the missing values were read as 0.")});
}

TEST_F(FileOpenSaveTest, OpeningWithoutWindowsFinishesTheSetAsTheCardSlotDialogsOK)
{
    for (std::uint32_t seed : {11u, 12u}) {
        SCOPED_TRACE(seed);
        QTemporaryDir raw;
        // The raw set is used here because its settings may still disagree with its cards, which
        // gives both roads something to bring into line.
        const QString folder = makeRawSet(raw, seed);
        guard.messages.asked.clear();
        openThroughWindow(folder);
        // What the opening changed is told the same on both roads.
        const QStringList toldViaWindow = guard.messages.texts();
        // The messages, the database contents, the changed flag and the slot letters are copied
        // now, because the close below clears them or adds to them.
        const QString viaWindow = DumpDatabase(ConfigDb());
        const bool changedViaWindow = Ctx().config.DataChanged;
        const SlotLetterArray lettersViaWindow = Ctx().config.SlotLetters;
        // If the opening changed the set, the close asks about saving. No keeps the files as
        // generated, so the second road starts from the same bytes as the first.
        guard.messages.answers = {MsgAnswer::No};
        trigger("mnuFileClose");
        expectNothingOpen();
        guard.messages.asked.clear();

        // This road shows no window, yet it must end with the same flag, letters, tables and
        // messages as the one through the card-slot dialog.
        ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
        EXPECT_EQ(Ctx().config.DataChanged, changedViaWindow);
        EXPECT_TRUE(Ctx().config.SlotLetters == lettersViaWindow);
        EXPECT_EQ(DumpDatabase(ConfigDb()), viaWindow);
        EXPECT_EQ(Ctx().config.CurDataDir, folder);
        EXPECT_EQ(guard.messages.texts(), toldViaWindow);
        for (const auto& asked : guard.messages.asked)
            EXPECT_EQ(asked.title, QStringLiteral("Settings Changed")) << asked.text.toStdString();
        // The set was not opened through the window's commands, so the database is closed and the
        // flag cleared by hand before the next seed.
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
    }
}

TEST_F(FileOpenSaveTest, OpeningASetWhoseCardsItsSettingsDoNotMatchTellsWhichSlotsChanged)
{
    // A set whose header names no card in a slot where its input and relay
    // card settings lie, as a controller reporting other cards would make it.
    const clsCards& cards = CardCatalog();
    // Card type 0 is the empty slot; its letter is turned into a header index further down.
    const QString none = cards.GetInfoFromType(0)->CardLetter();
    QTemporaryDir raw;
    QString folder;
    int slot = 0;
    // Walks through up to 29 seeds, 11 to 39, until a generated set has an input and relay card.
    // If none has, slot is still 0 and the ASSERT after the loop stops the case.
    for (std::uint32_t seed = 11; seed < 40 && slot == 0; ++seed) {
        folder = makeRawSet(raw, seed);
        QFile header(folder + QStringLiteral("QMB_FILE.DAT"));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(header.readAll()).split(QStringLiteral("\r\n"));
        header.close();
        // The header is text with one value per line, and the lines at index 28 to 32 name the
        // slots looked for. value() gives an empty string past the end and toInt() turns that into
        // 0, so a short header counts as one without such a card.
        for (int line = 28; line < 33 && slot == 0; ++line)
            slot = lines.value(line).toInt();
        if (slot == 0)
            continue;
        // Slot 1 has its card at index 4, so slot 3 is at 4 + 3 - 1 = 6. Only the header is
        // changed: the files with the slot's settings still describe the old card, and the opening
        // has to settle that contradiction.
        lines[4 + slot - 1] = QString::number(cards.GetIndexFromLetter(none, kCardSlot));
        ASSERT_TRUE(header.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file object ends with this pass of the loop, which flushes and closes the header
        // before the set is opened.
        header.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    }
    ASSERT_NE(slot, 0) << "no generated set with an input and relay card";

    ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
    EXPECT_TRUE(Ctx().config.DataChanged);
    const QString told = guard.messages.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QStringLiteral("Slot %1: the settings made for a").arg(slot))) << told.toStdString();
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

TEST_F(FileOpenSaveTest, OpeningASetWhoseHeaderPutsCardsWhereTheTypeHoldsNoneTellsWhichSlotsChanged)
{
    // Cards named in the module positions 23 and 24, which this controller
    // type does not have.
    QTemporaryDir raw;
    const QString folder = makeRawSet(raw);
    QFile header(folder + QStringLiteral("QMB_FILE.DAT"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(header.readAll()).split(QStringLiteral("\r\n"));
    header.close();
    const int rom = CardCatalog().GetIndexFromLetter(QStringLiteral("D"), kCardModule);
    // A negative index would mean that the catalog has no such module, and the header would then
    // not name a card at all.
    ASSERT_GE(rom, 0);
    // The lines at index 25 and 26 stand for the module positions 23 and 24. Both get the same
    // valid card, so what the opening has to object to is the position and not the card.
    lines[25] = QString::number(rom);
    lines[26] = QString::number(rom);
    ASSERT_TRUE(header.open(QIODevice::WriteOnly | QIODevice::Truncate));
    header.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    // Written bytes may wait in the file object's buffer until it is closed, and the opening reads
    // the file through an object of its own.
    header.close();

    ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
    EXPECT_TRUE(Ctx().config.DataChanged);
    const QString told = guard.messages.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QStringLiteral("Slot 23: "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Slot 24: "))) << told.toStdString();
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

TEST_F(FileOpenSaveTest, SaveWritesInPlaceWithoutAWindow)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    openThroughWindow(folder);
    // Adding one modulo 256 gives a different value that still fits a byte: 7 becomes 8 and 255
    // becomes 0. The saved file is therefore sure to differ from the one before.
    ConfigDb().exec(QStringLiteral("UPDATE MISC SET OffhookTimeout = (OffhookTimeout + 1) % 256"));
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();
    // Read after the edit on purpose: so far the edit is only in the working database, and the
    // file still holds the old value.
    const QByteArray original = ReadSetFolder(folder).at(QStringLiteral("qmb_admn.usr"));

    trigger("mnuFileSave"); // a modal window here would hang the test
    EXPECT_NE(ReadSetFolder(folder).at(QStringLiteral("qmb_admn.usr")), original);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_TRUE(guard.messages.asked.empty());
}

/// Damaged sets: no configuration stays open and the message says why.
struct DamageCase {
    const char* name;
    // Receives the folder with its closing separator, since the functions below append file names
    // to it directly.
    std::function<void(const QString& folder)> damage;
    // Expected as the sole message, so a damage that set off a second report would fail the case
    // too.
    const char* message;
};

void truncateHeader(const QString& folder)
{
    QFile f(folder + QStringLiteral("QMB_FILE.DAT"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray head = f.readAll().left(40); // a few lines only
    // The file is emptied before the write. Writing 40 bytes over the start alone would leave the
    // old remainder in place and the header complete.
    f.resize(0);
    f.seek(0);
    f.write(head);
}

void foreignTag(const QString& folder)
{
    QFile f(folder + QStringLiteral("QMB_FILE.DAT"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    // The new tag has 9 characters and the old one 11, so the text gets shorter. Without the
    // resize below, the last bytes of the old header would stay behind the new text.
    text.replace("TYSystemExt", "QuorelORV");
    f.resize(0);
    f.seek(0);
    f.write(text);
}

// The header is left whole, so the damage is found only when the opening looks for the files that
// belong to the set.
void dropBoardFile(const QString& folder) { QFile::remove(folder + QStringLiteral("qmb_bd07.usr")); }

class DamagedSet : public FileOpenSaveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSet, RecentEntryLeavesNoConfigurationOpen)
{
    QTemporaryDir dir;
    // The set is not meant to open, so it need not be settled first. Making it this way also
    // leaves the recent list and the messages untouched.
    const QString folder = makeRawSet(dir);
    GetParam().damage(folder);
    // Puts the folder into the first entry, the one that mnuMRUFile1 opens without showing the
    // folder window.
    window->SetRecentCaption(0, folder);
    guard.allowErrors();

    trigger("mnuMRUFile1");

    EXPECT_EQ(guard.messages.texts(), QStringList{QString::fromLatin1(GetParam().message)});
    ASSERT_FALSE(guard.messages.asked.empty());
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("File Error"));
    expectNothingOpen();
    EXPECT_EQ(window->RecentFolders()[0], folder) << "the entry stays in the list";
    EXPECT_EQ(systemWindowShown, 0);
}

TEST_P(DamagedSet, FolderWindowStaysOpenAndNothingIsLeftOpen)
{
    QTemporaryDir dir;
    const QString folder = makeRawSet(dir);
    GetParam().damage(folder);
    guard.allowErrors();
    bool stayed = false;
    driver.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(folder);
        click(w, "cmdOpen");
        stayed = w->isVisible();
        // Checked while the folder window is still up: the failed attempt itself must clear away
        // what it had begun, without waiting for Cancel.
        EXPECT_FALSE(ConfigDb().isOpen());
        EXPECT_EQ(Ctx().config.CurSystemType, 0);
        click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(guard.messages.texts(), QStringList{QString::fromLatin1(GetParam().message)});
    expectNothingOpen();
    EXPECT_TRUE(window->RecentFolders()[0].isEmpty()) << window->RecentFolders()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSet,
    ::testing::Values(DamageCase{"TruncatedHeader", truncateHeader, "One or more files is missing or corrupt."},
                      DamageCase{"MissingBoardFile", dropBoardFile, "One or more files is missing or corrupt."},
                      DamageCase{"ForeignController", foreignTag,
                                 "The selected files cannot be opened by this version of the programming tool."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileOpenSaveTest, CancellingTheCardSlotDialogLeavesNothingOpen)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    driver.then(QStringLiteral("frmOpenFiles"), typePathAnd(folder, "cmdOpen"));
    // The folder is accepted and the set is read before this dialog appears, so the cancel has to
    // undo an opening that is already under way.
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) { click(w, "cmdCancel"); });
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    expectNothingOpen();
    EXPECT_TRUE(window->RecentFolders()[0].isEmpty());
    // makeSet left this empty, so a value here would have come from the cancelled opening.
    EXPECT_TRUE(Ctx().config.CurDataDir.isEmpty());
    EXPECT_EQ(systemWindowShown, 0);
}

TEST_F(FileOpenSaveTest, RefusedPathsKeepTheFolderWindowOpen)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    // The first path goes through a parent folder although it leads back to an existing one, the
    // second is the bare root and the third starts with a point. The last is well formed but
    // missing, so its message names the folder instead of calling the path invalid.
    const QStringList typed{folder + QStringLiteral("../") + QFileInfo(dir.path()).fileName(), QStringLiteral("/"),
                            QStringLiteral("./x"), folder + QStringLiteral("no-such-folder")};
    int stayed = 0;
    driver.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
        for (const QString& path : typed) {
            w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
            click(w, "cmdOpen");
            // Counts the attempts after which the window is still up; the sum must equal the
            // number of paths typed.
            stayed += w->isVisible() ? 1 : 0;
        }
        click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(stayed, int(typed.size()));
    EXPECT_EQ(guard.messages.texts(),
              QStringList(QStringList() << QStringLiteral("The path is not valid.")
                                        << QStringLiteral("The path is not valid.")
                                        << QStringLiteral("The path is not valid.")
                                        << QStringLiteral("The folder %1 does not exist.")
                                               .arg(QDir::toNativeSeparators(folder + QStringLiteral("no-such-folder")))));
    expectNothingOpen();
}

TEST(PathRules, DotFoldersBareSeparatorsAndLeadingPointsAreRefused)
{
    // A folder that starts with a point passes inside a path, as /home/.hidden/ shows, but one
    // that ends in a point before a separator does not, as in /home/odd./x/. A path that itself
    // starts with a point is refused. The rows with backslashes follow the same rules.
    struct Row {
        const char* path;
        bool refused;
    } rows[] = {
        {"/home/user/sets/", false}, {"/home/user/../sets/", true}, {"/home/./sets/", true},
        {"/home/.hidden/", false},   {"/home/odd./x/", true},       {"/home/..", true},    {"/", true},                   {".", true},
        {".sets/", true},            {"C:\\sets\\", false},         {"C:\\sets\\..\\x\\", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsRefusedSetPath(QString::fromLatin1(r.path)), r.refused) << r.path;
    // Blanks are trimmed first and the closing separator is added after that. Input of blanks
    // alone stays empty instead of turning into the root.
    EXPECT_EQ(TypedPath(QStringLiteral("  /tmp/a  ")), QStringLiteral("/tmp/a/"));
    EXPECT_EQ(TypedPath(QStringLiteral("   ")), QString());
    EXPECT_EQ(StripFolderNameChars(QStringLiteral("a?b*c<d>e|f:g/h\\i\"j")), QStringLiteral("abcdefghij"));
    // The check of a single folder name is separate from that of a path: it refuses a point at the
    // start and accepts one at the end.
    EXPECT_TRUE(IsRefusedFolderName(QStringLiteral(".x")));
    EXPECT_FALSE(IsRefusedFolderName(QStringLiteral("x.")));
}

TEST_F(FileOpenSaveTest, NewFolderWindowMakesATrimmedFolderAndRefusesADotName)
{
    QTemporaryDir parent;
    {
        frmNewFolder dlg(window.get());
        // NewFolder carries a value both ways: the parent folder goes in, and the path of the
        // folder made comes out. After Cancel it is empty.
        dlg.NewFolder = parent.path();
        dlg.show();
        EXPECT_EQ(dlg.txtName->text(), QStringLiteral("New Folder"));
        EXPECT_EQ(dlg.txtLoc->text(), WithSlash(parent.path()) + QStringLiteral("New Folder"));
        dlg.txtName->clear();
        // Typed key by key, as a user would. The question mark is dropped in the box at once,
        // while the blanks around the name stay there until OK trims them.
        QTest::keyClicks(dlg.txtName, QStringLiteral("  Site?A  "));
        EXPECT_EQ(dlg.txtName->text(), QStringLiteral("  SiteA  "));
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        EXPECT_EQ(dlg.NewFolder, WithSlash(parent.path()) + QStringLiteral("SiteA/"));
        EXPECT_TRUE(QDir(parent.filePath(QStringLiteral("SiteA"))).exists());
    }
    {
        frmNewFolder dlg(window.get());
        dlg.NewFolder = parent.path();
        dlg.show();
        dlg.txtName->setText(QStringLiteral(".cfg"));
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        // The refused name left the dialog up, so the second one is tried in the same window.
        // SiteA exists since the block above and must be refused for that reason.
        dlg.txtName->setText(QStringLiteral("SiteA"));
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        EXPECT_TRUE(dlg.NewFolder.isEmpty());
    }
    EXPECT_EQ(guard.messages.texts(), QStringList(QStringList() << QStringLiteral("The folder name is invalid.")
                                                                << QStringLiteral("The folder already exists.")));
}

} // namespace
} // namespace qmb::test

namespace qmb::test {
namespace {

TEST_F(FileOpenSaveTest, OpenStartsInTheSetsFolderWhenNoFolderWasUsedOrItIsGone)
{
    QTemporaryDir used;
    const QString usedSet = makeSet(used);
    // A set an earlier version saved in the program's data folder.
    QTemporaryDir dir;
    const QString made = makeSet(dir);
    // The Xs are replaced with random characters, so this is a fresh folder inside the data
    // folder. It is removed when the case ends.
    QTemporaryDir own(DataFolder() + QStringLiteral("earlier-XXXXXX"));
    // A real set is copied in, which makes this folder a place where a user's set lies although it
    // is inside the program's data folder.
    for (const QString& name : QDir(made).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(made + name, WithSlash(own.path()) + name)) << name.toStdString();
    const QString sets = SetsFolder();
    // The data folder itself gives way to the sets folder, but a folder inside it that holds a set
    // is shown as it is.
    const struct {
        QString last;
        QString shown;
    } cases[] = {
        {QString(), sets},                          // no folder used yet
        {DataFolder(), sets},                       // a first start's, the program's own data folder
        {FixPath(InstallFolder()), sets},           // the program's files
        {QStringLiteral("/no/such/folder/"), sets}, // gone
        {usedSet, usedSet},                         // the folder last used
        {WithSlash(own.path()), WithSlash(own.path())},
    };
    for (const auto& c : cases) {
        Ctx().config.CurDataDir = c.last;
        QString shown;
        driver.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
            shown = w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->text();
            click(w, "cmdCancel");
        });
        driver.start();
        trigger("mnuFileOpen");
        ASSERT_TRUE(driver.done()) << c.last.toStdString();
        // The expected path is made absolute, cleaned and given its closing separator, so the
        // comparison is about the folder and not about how its path is written.
        EXPECT_EQ(shown, FixPath(QDir::cleanPath(QFileInfo(c.shown).absoluteFilePath()))) << c.last.toStdString();
        expectNothingOpen();
    }
    EXPECT_TRUE(QFileInfo(sets).isDir()) << "made when first shown";
}

TEST_F(FileOpenSaveTest, AnEmptyPathBoxOpensTheFolderTheListShows)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    // The window starts its list in the last folder used, so this is the folder that a box holding
    // only blanks has to stand for.
    Ctx().config.CurDataDir = folder;
    driver.then(QStringLiteral("frmOpenFiles"), typePathAnd(QStringLiteral("   "), "cmdOpen"));
    driver.then(QStringLiteral("frmBoardConfig"), pressOK);
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(window->CurrentFolder(), folder);
    EXPECT_EQ(Ctx().config.CurSystemType, 4);
}

/// A set of an older format of the type: opening raises it and asks first.
QString olderFormatSet(QTemporaryDir& dir)
{
    EXPECT_TRUE(GenerateSet(dir.path(), ToolSetFormats().front(), 5));
    QFile f(dir.filePath(QStringLiteral("QMB_FILE.DAT")));
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    // Only the revision named in the header changes, and to a text of the same length. The other
    // files stay as format 4.01 wrote them.
    text.replace("(4.01)", "(3.00)");
    f.resize(0);
    f.seek(0);
    f.write(text);
    return WithSlash(dir.path());
}

TEST_F(FileOpenSaveTest, RefusingTheUpgradeKeepsTheFolderWindowOpenWithoutAMessage)
{
    QTemporaryDir dir;
    const QString folder = olderFormatSet(dir);
    // The answer goes to the question about raising the format. A refusal is the user's own
    // choice, so no error message may follow it.
    guard.messages.answers = {MsgAnswer::No};
    bool stayed = false;
    driver.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(folder);
        click(w, "cmdOpen");
        stayed = w->isVisible();
        click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("Old Files Detected"));
    expectNothingOpen();
}

TEST_F(FileOpenSaveTest, AcceptingTheUpgradeOpensTheSetAsChanged)
{
    QTemporaryDir dir;
    const QString folder = olderFormatSet(dir);
    guard.messages.answers = {MsgAnswer::Yes};
    openThroughWindow(folder);
    // The set claimed (3.00) and comes out as (4.01). Nothing on disk has been changed yet, so the
    // raise counts as an unsaved change.
    EXPECT_EQ(Ctx().config.CurFileRevision, QStringLiteral("(4.01)"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
}

TEST_F(FileOpenSaveTest, RecentEntriesMoveUpWhenOpenedAndStayWhenFirst)
{
    QTemporaryDir a, b, c;
    const QString first = makeSet(a, 21), second = makeSet(b, 22), third = makeSet(c, 23);
    // The entries are filled only after all three sets have been made, since each makeSet blanks
    // the list.
    window->SetRecentCaption(0, first);
    window->SetRecentCaption(1, second);
    window->SetRecentCaption(2, third);
    // This folder need not exist: the entry is never opened, only kept in its place.
    window->SetRecentCaption(3, QStringLiteral("/elsewhere/"));

    driver.then(QStringLiteral("frmBoardConfig"), pressOK);
    driver.start();
    trigger("mnuMRUFile3");
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(window->CurrentFolder(), third);
    EXPECT_EQ(Ctx().config.CurDataDir, third);
    EXPECT_EQ(systemWindowShown, 1);
    // Opening the third entry moves it to the front and shifts the two before it down by one; the
    // fourth keeps its place.
    const std::array<QString, 4> expected{third, first, second, QStringLiteral("/elsewhere/")};
    EXPECT_EQ(window->RecentFolders(), expected);

    trigger("mnuFileClose");
    ModalDriver again;
    again.then(QStringLiteral("frmBoardConfig"), pressOK);
    again.start();
    trigger("mnuMRUFile1");
    ASSERT_TRUE(again.done());
    // The entry opened the second time already stood first, so the order must stay as it was.
    EXPECT_EQ(window->RecentFolders(), expected);
}

TEST_F(FileOpenSaveTest, ClosingANewConfigurationWithYesAsksForAFolderAndCancelKeepsItOpen)
{
    QTemporaryDir dir;
    openThroughWindow(makeSet(dir));
    // Taking the folder away is what makes the open set count as new: the question then speaks of
    // New System, and a Yes has to ask for a folder first.
    window->SetCurrentFolder(QString()); // as after New
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();
    guard.messages.answers = {MsgAnswer::Yes};
    driver.then(QStringLiteral("frmSaveFiles"), [](QWidget* w) { click(w, "cmdCancel"); });
    driver.start();
    trigger("mnuFileClose");
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(guard.messages.texts(), QStringList{QStringLiteral("Do you want to save changes to New System?")});
    // Cancelling the Save window cancels the whole close, although the user had answered Yes.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_TRUE(ConfigDb().isOpen());
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(FileOpenSaveTest, CloseOffersAConnectedControllerTheFolder)
{
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    openThroughWindow(folder);
    Ctx().link.Connected = true;
    QString sent;
    // Takes the place of the window that sends files and notes the folder it is given. Returning
    // true leads to the one run of mnuDisconnect counted below.
    SendFilesWindow() = [&](frmMaine&, const QString& f) {
        sent = f;
        return true; // the user asked to leave communications
    };
    int disconnects = 0;
    window->SetCommandHandler(QStringLiteral("mnuDisconnect"), [&] { ++disconnects; });
    // Nothing in the set was changed, so there is no save question and this answer goes to the
    // offer to send.
    guard.messages.answers = {MsgAnswer::Yes};
    trigger("mnuFileClose");
    // The hook is reached through a function and outlives this case, while the lambda refers to
    // local variables. It has to be emptied before they go.
    SendFilesWindow() = nullptr;

    EXPECT_EQ(guard.messages.texts(),
              QStringList{QStringLiteral("Do you want to send the files ") + folder + QStringLiteral(" to the system?")});
    EXPECT_EQ(sent, folder);
    EXPECT_EQ(disconnects, 1);
    expectNothingOpen();
}

} // namespace
} // namespace qmb::test

namespace qmb::test {
namespace {

/// A save that fails during Close: the set is not written, and the user
/// decides whether to close anyway.
class CloseAfterFailedSave : public FileOpenSaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseAfterFailedSave, StillCloseDecides)
{
    // Both runs fail the same save; only the answer to the last question differs.
    const bool closeAnyway = GetParam();
    QTemporaryDir dir;
    const QString folder = makeSet(dir);
    const auto onDisk = ReadSetFolder(folder);
    openThroughWindow(folder);
    ConfigDb().exec(QStringLiteral("UPDATE MISC SET OffhookTimeout = (OffhookTimeout + 1) % 256"));
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();
    // A folder where the system file's twin must go: the save cannot write it.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("qmb_admn.tmp")));
    guard.allowErrors();
    // In order, these answer the question about saving, the notice that the save failed and the
    // question whether to close all the same.
    guard.messages.answers = {MsgAnswer::Yes, MsgAnswer::OK, closeAnyway ? MsgAnswer::Yes : MsgAnswer::No};

    trigger("mnuFileClose");

    const QStringList asked = guard.messages.texts();
    // The texts are indexed up to 2 below, so a different count has to end the case here.
    ASSERT_EQ(asked.size(), 3);
    // The message says what stood in the save's way.
    EXPECT_EQ(asked[1], QStringLiteral("Unable to save files.\n\nqmb_admn.tmp is a folder, where the save writes the "
                                       "file qmb_admn.tmp before it puts it in place."));
    EXPECT_EQ(asked[2], QStringLiteral("Do you still want to close the files?"));
    // The buttons are counted from 0, so 1 is the second of Yes and No.
    EXPECT_EQ(guard.messages.asked[2].defaultButton, 1) << "No is the default";
    // The obstacle was made by the case itself and is taken away before the folder is compared
    // with its earlier contents.
    QDir(folder).rmdir(QStringLiteral("qmb_admn.tmp"));
    EXPECT_EQ(ReadSetFolder(folder), onDisk) << "the old set is untouched";
    if (closeAnyway) {
        EXPECT_FALSE(Ctx().config.UnloadCancelled);
        expectNothingOpen();
    } else {
        // After No the edit exists only in the working database, so the database must stay open
        // and the set must still count as changed.
        EXPECT_TRUE(Ctx().config.UnloadCancelled);
        EXPECT_TRUE(ConfigDb().isOpen());
        EXPECT_TRUE(Ctx().config.DataChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAfterFailedSave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("CloseAnyway") : std::string("StayOpen"); });

/// A new configuration, as File > New leaves it: nothing saved yet.
void asAfterNew(frmMaine& window)
{
    // Needs an open configuration: the database keeps the data of the set opened before, and only
    // the shell is made to see it as one that has no folder yet.
    window.SetCurrentFolder(QString());
    Ctx().config.DataChanged = true;
    window.UpdateFileSaveOption();
}

TEST_F(FileOpenSaveTest, AFirstSaveProposesANewFolderOfItsOwnInTheSetsFolderNeverTheProgramsOwn)
{
    QTemporaryDir dir;
    openThroughWindow(makeSet(dir));
    asAfterNew(*window);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The last folder as a first start or an earlier version leaves it: the
    // program's data folder, its install folder, none; or a set saved before.
    for (const QString& last : {DataFolder(), InstallFolder(), QString(), WithSlash(dir.path())}) {
        Ctx().config.CurDataDir = last;
        QString proposed, listed;
        ModalDriver save;
        save.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
            proposed = w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->text();
            // The step is handed the window by its object name, and the cast relies on that name
            // belonging to a frmSaveFiles. The picker tells which folder is listed, which is not
            // the one in the path box.
            listed = static_cast<frmSaveFiles*>(w)->picker.DirPath();
            click(w, "cmdCancel");
        });
        save.start();
        trigger("mnuFileSave");
        ASSERT_TRUE(save.done()) << last.toStdString();
        // The number stays at 1 in all four passes, because the window is cancelled each time and
        // the proposed folder is not made.
        EXPECT_EQ(proposed, SetsFolder() + QStringLiteral("New set 1/")) << last.toStdString();
        EXPECT_EQ(listed, SetsFolder()) << "the list shows the folder it goes in";
        EXPECT_TRUE(proposed.startsWith(WithSlash(documents))) << proposed.toStdString();
        EXPECT_FALSE(IsProgramsOwnFolder(proposed)) << proposed.toStdString();
        EXPECT_TRUE(QFileInfo(SetsFolder()).isDir()) << "made when first proposed";
        EXPECT_FALSE(QFileInfo::exists(proposed)) << "made only when the set is saved there";
    }
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FileOpenSaveTest, TwoNewSetsSavedOneAfterTheOtherNeverShareAFolder)
{
    QTemporaryDir dir;
    const QString first = makeSet(dir, 11);
    // A folder of the sets folder that holds a set already, under the name
    // a new set's folder would take first.
    const QString taken = MakeSetsFolder() + QStringLiteral("New set 1/");
    ASSERT_TRUE(QDir().mkpath(taken));
    for (const QString& name : QDir(first).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(first + name, taken + name));
    const auto takenBefore = ReadSetFolder(taken);
    openThroughWindow(first);

    QStringList savedInto;
    std::vector<std::map<QString, QByteArray>> written;
    for (int i = 0; i < 2; ++i) {
        // File > New leaves a configuration without a folder; the last
        // folder used is the set just saved.
        asAfterNew(*window);
        QString proposed;
        ModalDriver save;
        save.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
            proposed = w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->text();
            click(w, "cmdSave"); // the folder as proposed
            if (w->isVisible())
                click(w, "cmdCancel");
        });
        save.start();
        trigger("mnuFileSave");
        ASSERT_TRUE(save.done());
        // An ASSERT, because the checks that follow read the proposed folder and would say nothing
        // if the set had gone elsewhere.
        ASSERT_EQ(window->CurrentFolder(), proposed) << "saved where proposed";
        EXPECT_TRUE(proposed.startsWith(SetsFolder())) << proposed.toStdString();
        EXPECT_TRUE(FilesAlreadyThere(proposed));
        savedInto << proposed;
        // Taken right after each save. The first copy is compared again after the second save,
        // which would show if the second set had been written over the first.
        written.push_back(ReadSetFolder(proposed));
    }
    EXPECT_NE(savedInto[0], savedInto[1]);
    EXPECT_NE(savedInto[0], taken);
    EXPECT_NE(savedInto[1], taken);
    EXPECT_EQ(ReadSetFolder(taken), takenBefore) << "the set saved before is as it was";
    EXPECT_EQ(ReadSetFolder(savedInto[0]), written[0]) << "the first new set is as it was saved";
    // No overwrite question may have come up, as each proposal has to be a folder without a set in
    // it.
    for (const MsgRequest& m : guard.messages.asked)
        EXPECT_NE(m.title, QStringLiteral("Files Exist")) << m.text.toStdString();
}

TEST_F(FileOpenSaveTest, TheOverwriteQuestionNamesTheFolderAndTheSetItHoldsWithNoAsTheDefault)
{
    QTemporaryDir dir, other;
    const QString folder = makeSet(dir, 11);
    const QString occupied = makeSet(other, 12);
    // The question is expected to quote the set that would be lost, so the expected words are read
    // from that set's own header: its system ID in the first line, the time of its save in the
    // next two.
    const QStringList header = QString::fromLatin1(FileBytes(occupied + QStringLiteral("QMB_FILE.DAT")))
                                   .split(QStringLiteral("\r\n"));
    ASSERT_GE(header.size(), 3);
    openThroughWindow(folder);
    guard.messages.asked.clear();
    guard.messages.answers = {MsgAnswer::No};
    driver.then(QStringLiteral("frmSaveFiles"), typePathAnd(occupied, "cmdSave"));
    driver.start();
    trigger("mnuFileSaveAs");
    ASSERT_TRUE(driver.done());
    // Picked out by title, so that other messages do not matter. The pointer goes into the message
    // list and holds only while nothing is added to that list, which is so for the rest of the
    // case.
    const MsgRequest* asked = nullptr;
    for (const MsgRequest& m : guard.messages.asked)
        if (m.title == QStringLiteral("Files Exist"))
            asked = &m;
    ASSERT_NE(asked, nullptr) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    const QString text = asked->text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Files already exist.  Do you want to overwrite files?\n\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(QDir(occupied).dirName()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(occupied))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("system ") + header[0])) << "the set's system ID: " << text.toStdString();
    EXPECT_TRUE(text.contains(header[1]) && text.contains(header[2])) << "when it was saved: " << text.toStdString();
    EXPECT_EQ(asked->buttons, MsgButtons::YesNo);
    // Pressing Enter without reading must not overwrite a set, so the second button, No, is the
    // default.
    EXPECT_EQ(asked->defaultButton, 1) << "No";
    EXPECT_EQ(window->CurrentFolder(), folder);
}

TEST_F(FileOpenSaveTest, ASetInTheProgramsOwnFolderStillOpensAndSavesAndIsToldSoOnce)
{
    // A set an earlier version saved beside the program's own files.
    QTemporaryDir dir;
    const QString made = makeSet(dir);
    const QString own = DataFolder();
    // Copies the set file by file beside whatever the program keeps there, because the folder
    // itself already exists.
    for (const QString& name : QDir(made).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(made + name, own + name)) << name.toStdString();
    openThroughWindow(own);
    EXPECT_EQ(window->CurrentFolder(), own);
    EXPECT_TRUE(ConfigDb().isOpen());
    ConfigDb().exec(QStringLiteral("UPDATE MISC SET OffhookTimeout = (OffhookTimeout + 1) % 256"));
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();
    const QByteArray before = ReadSetFolder(own).at(QStringLiteral("qmb_admn.usr"));
    trigger("mnuFileSave");
    EXPECT_NE(ReadSetFolder(own).at(QStringLiteral("qmb_admn.usr")), before) << "saved in place";
    EXPECT_FALSE(Ctx().config.DataChanged);
    trigger("mnuFileClose");
    // Opened a second time to show that the notice about the folder is not repeated.
    openThroughWindow(own);
    EXPECT_EQ(window->CurrentFolder(), own);
    // (A generated set is also told what its opening brought into line.)
    const QStringList all = guard.messages.texts();
    // Filtered by its opening words, so that only the notice about the folder is counted.
    const QStringList told = all.filter(QRegularExpression(QStringLiteral("^This set lies in the program's own folder")));
    ASSERT_EQ(told.size(), 1) << all.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("This set lies in the program's own folder:\n") +
                                   QDir::toNativeSeparators(own)))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(QDir::toNativeSeparators(SetsFolder()))) << told[0].toStdString();
}

TEST_F(FileOpenSaveTest, EnterInThePathBoxGoesToTheFolderAndSavesNothing)
{
    QTemporaryDir dir, parent;
    openThroughWindow(makeSet(dir));
    asAfterNew(*window);
    // The folder exists and is empty, so a single file written by mistake would be noticed.
    ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("site")));
    const QString site = WithSlash(parent.filePath(QStringLiteral("site")));
    bool stayed = false;
    QString shown;
    driver.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPath"));
        box->setText(site);
        QTest::keyClick(box, Qt::Key_Return);
        stayed = w->isVisible();
        shown = box->text();
        // Cancel is pressed only if the window is still up; had Enter closed it, there would be
        // nothing left to cancel.
        if (stayed)
            click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileSave");
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stayed) << "Enter saved and closed the window";
    EXPECT_EQ(shown, site);
    EXPECT_TRUE(QDir(site).isEmpty()) << "nothing written into " << site.toStdString();
    // Also looks one level higher, in case the set had been written beside the folder instead of
    // into it.
    EXPECT_TRUE(QDir(parent.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(window->CurrentFolder().isEmpty());
}

TEST_F(FileOpenSaveTest, EnterInOpensPathBoxGoesToTheFolderAndOpensNothing)
{
    QTemporaryDir parent;
    // The folder holds no set, so an opening set off by Enter would have to fail with a message,
    // and the check for no messages would catch it.
    ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("no set here")));
    const QString folder = WithSlash(parent.filePath(QStringLiteral("no set here")));
    bool stayed = false;
    QString listed;
    driver.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPath"));
        box->setText(folder);
        QTest::keyClick(box, Qt::Key_Return);
        stayed = w->isVisible();
        // The list widget carries the folder it shows in a property. The closing separator is
        // added to give it the same form as the expected path.
        listed = WithSlash(w->findChild<QWidget*>(QStringLiteral("Dir1"))->property(kListedFolderProperty).toString());
        if (stayed)
            click(w, "cmdCancel");
    });
    driver.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stayed) << "Enter pressed Open";
    EXPECT_EQ(listed, folder);
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    expectNothingOpen();
}

TEST_F(FileOpenSaveTest, AFolderTypedThatDoesNotExistIsOfferedToBeMade)
{
    QTemporaryDir dir, parent;
    openThroughWindow(makeSet(dir));
    asAfterNew(*window);
    const QString site = WithSlash(parent.filePath(QStringLiteral("North Wing")));
    const QString question = QStringLiteral("The folder %1 does not exist.\nDo you want to create it?")
                                 .arg(QDir::toNativeSeparators(QDir::cleanPath(site)));
    // No must come first: it has to leave no folder behind, or the pass with Yes would find one
    // and not be asked.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        const bool yes = answer == MsgAnswer::Yes;
        guard.messages.asked.clear();
        guard.messages.answers = {answer};
        bool stayed = false;
        ModalDriver save;
        save.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(site);
            click(w, "cmdSave");
            stayed = w->isVisible();
            if (stayed)
                click(w, "cmdCancel");
        });
        save.start();
        trigger("mnuFileSave");
        ASSERT_TRUE(save.done());
        EXPECT_EQ(guard.messages.texts(), QStringList{question}) << (yes ? "Yes" : "No");
        EXPECT_EQ(stayed, !yes);
        EXPECT_EQ(QFileInfo(site).isDir(), yes);
        // The header stands for the whole set here: it exists after Yes, when the folder was made
        // and the set saved into it, and not after No.
        EXPECT_EQ(QFileInfo::exists(site + QStringLiteral("QMB_FILE.DAT")), yes);
        EXPECT_EQ(window->CurrentFolder(), yes ? site : QString());
    }
}

/// The folder windows in the platform's font, at 11 points and in the wider
/// font at 11 points.
class FolderBoxAtFont : public FileOpenSaveTest, public ::testing::WithParamInterface<QString> {};

// The Save window opens with the focus in its path box, which holds the
// folder proposed, longer than the box (in a home of a long name): the box
// shows the folder's own name whole, the middle of the path left out, and
// the set is saved into the whole path, whether Save is pressed as the
// window opened or after Enter went to the folder.
TEST_P(FolderBoxAtFont, SaveShowsTheProposedFoldersNameWholeAndSavesIntoTheWholePath)
{
    AppFont font(GetParam());
    LongHome home;
    ASSERT_TRUE(home.isValid());
    QTemporaryDir dir;
    openThroughWindow(makeSet(dir));
    const QChar dots(0x2026);
    // The first pass presses Save as the window opened, the second only after Enter has gone to
    // the folder. The second gets a new proposal, because the first has filled its folder.
    for (const bool enter : {false, true}) {
        asAfterNew(*window);
        QString proposed, shown, tip, afterEnter, shownAfterEnter;
        bool focused = false, longer = false;
        ModalDriver save;
        save.then(QStringLiteral("frmSaveFiles"), [&](QWidget* w) {
            auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPath"));
            // Active as a user's window is (the driver may come first).
            QApplication::setActiveWindow(w);
            QCoreApplication::processEvents();
            proposed = box->text();
            focused = box->hasFocus();
            // Measures the whole path in the box's own font against the width inside its frame.
            // The case says something only if the path does not fit, so this is asserted below.
            longer = box->fontMetrics().horizontalAdvance(proposed) > box->contentsRect().width();
            // text() gives the whole path at all times, while this gives what the box displays.
            // The difference between the two is what the case is about.
            shown = ShownText(box);
            tip = box->toolTip();
            if (enter) {
                QTest::keyClick(box, Qt::Key_Return); // goes to the folder, made as proposed
                afterEnter = box->text();
                shownAfterEnter = ShownText(box);
            }
            click(w, "cmdSave");
            if (w->isVisible())
                click(w, "cmdCancel");
        });
        save.start();
        trigger("mnuFileSave");
        ASSERT_TRUE(save.done());
        // The name is taken with a separator on both sides, so an ending that had lost the first
        // letters of the name would not match.
        const QString name = QLatin1Char('/') + QDir(proposed).dirName() + QLatin1Char('/');
        ASSERT_TRUE(proposed.startsWith(SetsFolder())) << proposed.toStdString();
        EXPECT_TRUE(focused) << "the window gives its path box the focus";
        ASSERT_TRUE(longer) << "a path longer than its box: " << proposed.toStdString();
        EXPECT_TRUE(shown.endsWith(name)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(dots)) << shown.toStdString();
        // What stands before the dots has to be a true beginning of the path. Together with the
        // check of the ending, this leaves only the middle to be missing.
        EXPECT_TRUE(proposed.startsWith(shown.left(shown.indexOf(dots)))) << shown.toStdString();
        // The tip makes up for what the box leaves out and therefore holds the path in full.
        EXPECT_EQ(tip, proposed);
        if (enter) {
            EXPECT_EQ(afterEnter, proposed);
            EXPECT_TRUE(shownAfterEnter.endsWith(name)) << shownAfterEnter.toStdString();
        }
        // The shortened text must not find its way into the save: the folder used is the proposed
        // path, without the dots.
        EXPECT_EQ(window->CurrentFolder(), proposed) << "saved into the whole path";
        EXPECT_TRUE(FilesAlreadyThere(proposed));
    }
}

// File > Open shows the folder it starts in, longer than its box, the same way.
TEST_P(FolderBoxAtFont, OpenShowsTheFoldersNameWhole)
{
    AppFont font(GetParam());
    LongHome home;
    ASSERT_TRUE(home.isValid());
    const QString folder = MakeSetsFolder() + QStringLiteral("Districts/North Campus/");
    // An existing folder without a set is enough, since the window is cancelled and only the
    // display of its starting folder matters.
    ASSERT_TRUE(QDir().mkpath(folder));
    Ctx().config.CurDataDir = folder;
    QString text, shown;
    bool focused = false;
    ModalDriver open;
    open.then(QStringLiteral("frmOpenFiles"), [&](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPath"));
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        text = box->text();
        focused = box->hasFocus();
        shown = ShownText(box);
        click(w, "cmdCancel");
    });
    open.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(open.done());
    EXPECT_EQ(text, folder);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/North Campus/"))) << shown.toStdString();
}

// The font texts serve as test names too, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fonts, FolderBoxAtFont, ::testing::Values(kDefaultFont, kElevenPoint, kWideElevenPoint),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

} // namespace
} // namespace qmb::test

namespace qmb::test {
namespace {

/// A new configuration of that format saved into the folder, nothing left open.
void SaveNewSet(Single version, const QString& folder)
{
    // Works without any window. The folder must be passed with its closing separator, and a failed
    // ASSERT leaves only this helper, so the caller would go on without a saved set.
    ASSERT_TRUE(CreateNewConfiguration(Ctx().build.ToolSysType, version));
    ASSERT_TRUE(SaveAllData2Files(folder, false));
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

TEST_F(FileOpenSaveTest, ANewSetOpensAndSavesAgainUnchangedInEveryFormat)
{
    // The messages are not cleared between the passes, so the check for none covers the formats
    // already tried as well.
    for (Single version : {kVer4_01, kVer5_0, kVer5_08}) {
        SCOPED_TRACE(testing::Message() << "format " << version);
        QTemporaryDir made, again;
        SaveNewSet(version, WithSlash(made.path()));
        ASSERT_EQ(OpenSetAndFinalize(WithSlash(made.path()), true), OpenOutcome::Opened);
        EXPECT_FALSE(Ctx().config.DataChanged);
        EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(SaveAllData2Files(WithSlash(again.path()), false));
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
        const auto before = ReadSetFolder(made.path());
        const auto after = ReadSetFolder(again.path());
        for (const auto& [name, bytes] : before) {
            // The header is left out because it records when the set was saved, so it may differ
            // between two good saves.
            if (name != QStringLiteral("QMB_FILE.DAT") && after.count(name)) {
                EXPECT_TRUE(SameBytes(bytes, after.at(name))) << name.toStdString();
            }
        }
    }
}

TEST_F(FileOpenSaveTest, AnOpeningThatChangesFieldsSaysWhichFilesAndFieldsAndWhy)
{
    // The link file a controller keeps for itself routes slot 15, which
    // holds no card in a new set.
    QTemporaryDir made;
    const QString folder = WithSlash(made.path());
    SaveNewSet(kVer5_08, folder);
    QFile link(folder + QStringLiteral("qmb_lnk.usr"));
    ASSERT_TRUE(link.open(QIODevice::ReadWrite));
    QByteArray bytes = link.readAll();
    // The 36 bytes are six at the start and two for each of 15 slots. Slot 15 therefore begins at
    // 6 + 2 * 14 = 34, and its second byte is the last in the file.
    ASSERT_EQ(bytes.size(), 36);
    bytes[6 + 2 * 14] = 3; // slot 15's first level
    // The same number of bytes goes over the old ones, so the file needs no resizing, only a
    // return to its start.
    link.seek(0);
    link.write(bytes);
    // Closed now so that the changed byte is in the file before the opening reads it.
    link.close();

    ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
    EXPECT_TRUE(Ctx().config.DataChanged);
    ASSERT_EQ(guard.messages.asked.size(), 1u) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    const auto& told = guard.messages.asked[0];
    EXPECT_EQ(told.title, QStringLiteral("Settings Changed"));
    // The slot and the setting in the user's words; the file, table and
    // field with the reason in the details.
    EXPECT_TRUE(told.text.contains(QStringLiteral(
        "\nCard slot 15 (empty): its link routing was cleared (from the controller's own link file).\n")))
        << told.text.toStdString();
    EXPECT_FALSE(told.text.contains(QStringLiteral("LINKXPT"))) << told.text.toStdString();
    EXPECT_EQ(told.details, QStringLiteral("qmb_lnk.usr (LINKXPT: FirstLevel): Each slot keeps only the station and "
                                           "point settings its card can carry; an empty slot keeps none."));
    // Only what changed is named.
    EXPECT_FALSE(told.details.contains(QStringLiteral("qmb_bd"))) << told.details.toStdString();
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

TEST_F(FileOpenSaveTest, CardSetChangedTellsWhatTheRulesChangedNotASlotTheUserChanged)
{
    QTemporaryDir made;
    const QString folder = WithSlash(made.path());
    SaveNewSet(kVer5_08, folder);
    ASSERT_EQ(OpenSetAndFinalize(folder, false), OpenOutcome::Opened);
    // What the opening itself had to tell is dropped, so that the messages checked below come from
    // the OK alone.
    guard.messages.asked.clear();
    // In the card-slot dialog of the opening, the user puts a card into
    // slot 3, which the set leaves empty.
    CardSlotOkRequest request = UnchangedCardSlotRequest(false, true);
    // Index 2 is slot 3. The ASSERT makes sure that it starts out empty, so that putting a card
    // there is a real change.
    ASSERT_EQ(request.types[2], 0);
    request.types[2] = kCardOneWay;
    RunCardSlotOk(request);
    EXPECT_TRUE(Ctx().config.DataChanged);
    // The request still holds the letters from before the OK, which shows that the user's card has
    // been taken over.
    EXPECT_NE(Ctx().config.SlotLetters[2], request.oldLetters[2]);
    // The one change to the card set is the user's own, so a notice about it would tell nothing
    // new. Messages with other titles may still appear.
    for (const auto& asked : guard.messages.asked)
        EXPECT_NE(asked.title, QStringLiteral("Card Set Changed")) << asked.text.toStdString();
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

} // namespace
} // namespace qmb::test
