// A save's commit stopped dead after each of its steps, as a kill or a power
// cut would stop it: the next open or save of the folder finds a set that is
// byte for byte the old one or the new one, tells the user once, and leaves
// no file of the save behind; where neither set can be had (a twin of a save
// into an empty folder damaged), every file stays as it lies.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/CommitCuts.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

namespace qmb::test {
namespace {

/// Every entry of a folder, hidden ones included.
QStringList Entries(const QString& folder)
{
    QStringList e = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    e.sort();
    return e;
}

/// The folders of the folder (a save moves what an interrupted one left
/// into one), and its files.
QStringList Folders(const QString& folder) { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

QStringList FilesOnly(const QString& folder)
{
    QStringList e = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    e.sort();
    return e;
}

/// Every file of the folder, hidden ones too, with its bytes as they lie.
std::map<QString, QByteArray> Exactly(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : FilesOnly(folder)) {
        QFile f(folder + name);
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

QStringList Names(const std::map<QString, QByteArray>& set)
{
    QStringList names;
    for (const auto& [name, bytes] : set)
        names << name;
    names.sort();
    return names;
}

/// Which set the folder held before the save and which one the save writes:
/// an index into ToolSetFormats() (-1: an empty folder) and a seed.
struct CutCase {
    const char* name;
    int oldFormat;
    std::uint32_t oldSeed;
    int newFormat;
    std::uint32_t newSeed;
};

/// How the folder is met after the stop: by File > Open or by Save As, with
/// the twins as the commit left them or with one of them damaged (as a disk
/// that lost it would leave it), which must undo the commit.
enum class Route { OpenAsLeft, OpenTwinDamaged, SaveAsAsLeft, SaveAsTwinDamaged };

struct CutParam {
    CutCase cut;
    Route route;
    int part = 0; ///< the steps k with k % kParts == part
};

/// Each road's steps are shared among this many tests, to keep each short
/// on a loaded machine.
constexpr int kParts = 3;

const CutCase kOwnFolder{"OwnFolder", 2, 21, 2, 22}; // the same format, other contents
const CutCase kOverANewerFormat{"OverANewerFormat", 2, 25, 0, 26}; // files the new format does not use go
const CutCase kOverAnOlderFormat{"OverAnOlderFormat", 1, 23, 2, 24};
const CutCase kEmptyFolder{"EmptyFolder", -1, 0, 2, 27};

/// Every step of each commit, met by the roads that matter for it: both
/// ways of ending for a set's own folder and for an empty one (whose next
/// Save As asks only when the recovery left a set there), and the undoing
/// for formats with other files.
std::vector<CutParam> AllParams()
{
    const std::vector<CutParam> roads{
        {kOwnFolder, Route::OpenAsLeft},         {kOwnFolder, Route::OpenTwinDamaged},
        {kOverANewerFormat, Route::OpenTwinDamaged}, {kOverAnOlderFormat, Route::OpenTwinDamaged},
        {kEmptyFolder, Route::OpenAsLeft},       {kEmptyFolder, Route::OpenTwinDamaged},
        {kEmptyFolder, Route::SaveAsAsLeft},     {kEmptyFolder, Route::SaveAsTwinDamaged},
    };
    std::vector<CutParam> out;
    for (const CutParam& road : roads)
        for (int part = 0; part < kParts; ++part)
            out.push_back({road.cut, road.route, part});
    return out;
}

std::string ParamName(const ::testing::TestParamInfo<CutParam>& info)
{
    static const char* const kRoutes[] = {"OpenAsLeft", "OpenTwinDamaged", "SaveAsAsLeft", "SaveAsTwinDamaged"};
    return std::string(info.param.cut.name) + "_" + kRoutes[int(info.param.route)] + "_Steps" +
           std::to_string(info.param.part) + "Mod" + std::to_string(kParts);
}

/// The tool's state for sets of type 4, the messages scripted, folders of
/// the test's own.
class ToolSets : public ::testing::Test {
protected:
    ToolSets()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
    }
    ~ToolSets() override { CloseWorkingDatabase(); }

    static void generate(const QString& folder, int format, std::uint32_t seed)
    {
        QString error;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(GenerateSet(folder, ToolSetFormats()[std::size_t(format)], seed, nullptr, &error))
            << error.toStdString();
    }

    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
    QTemporaryDir root_;
};

/// The cut model stops the commit between its steps and restores the folder
/// as each step left it: the order of the syncs and a kill's real stop have
/// tests of their own, so the commit's syncs here cost nothing.
class CutOffSave : public ToolSets, public ::testing::WithParamInterface<CutParam> {
protected:
    CutOffSave()
    {
        SetSyncHook([](const QString&) { return true; });
        // A folder left as it lay says in the log why no choice is offered.
        guard.allowErrorsWhere(
            [](const ErrorRecord& e) { return e.description.contains(QLatin1String("\" is not offered: ")); });
    }
    ~CutOffSave() override { SetSyncHook({}); }

    /// Puts the folder's old set back and the new set beside it as twins,
    /// as a save leaves them when its commit begins.
    void prepare(const QString& folder, const QString& newSet)
    {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // Linked, not copied: a save never changes a file in place, it
        // writes new ones and renames and removes names.
        auto link = [](const QString& from, const QString& to) {
            return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        if (GetParam().cut.oldFormat >= 0) {
            for (const QString& name : QDir(oldSet_).entryList(QDir::Files))
                ASSERT_TRUE(link(oldSet_ + name, folder + name));
        }
        for (const QString& name : QDir(newSet).entryList(QDir::Files))
            ASSERT_TRUE(link(newSet + name, folder + TwinOf(name)));
    }

    /// Damages one twin still waiting for its place: the header's when it is
    /// there, else any. Its name; empty when every twin is already in place.
    static QString damageATwin(const QString& folder)
    {
        QStringList twins;
        for (const QString& name : Entries(folder))
            if (name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive) &&
                !name.startsWith(QLatin1String("qmb_save")))
                twins << name;
        if (twins.isEmpty())
            return QString();
        const QString name = twins.contains(kHeaderTmpFile) ? kHeaderTmpFile : twins.first();
        const QString victim = folder + name;
        QFile f(victim);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray half = f.read(f.size() / 2);
        f.close();
        // A file of its own: the twin shares its bytes with the new set.
        EXPECT_TRUE(QFile::remove(victim));
        QFile cut(victim);
        EXPECT_TRUE(cut.open(QIODevice::WriteOnly));
        EXPECT_EQ(cut.write(half), half.size());
        return name;
    }


    /// The one message about the cut-off save names the folder and says
    /// which way it went; any other question is the overwrite question.
    void expectToldOnce(const QString& folder, bool finished, bool commitEnded)
    {
        int told = 0;
        for (const MsgRequest& r : guard.messages.asked) {
            if (r.title != QLatin1String("Interrupted Save"))
                continue;
            ++told;
            EXPECT_TRUE(r.text.contains(folder)) << r.text.toStdString();
            EXPECT_EQ(r.text.contains(QLatin1String("completed.")), finished) << r.text.toStdString();
        }
        // Stopped after its last step, the commit had ended: nothing to tell.
        EXPECT_EQ(told, commitEnded ? 0 : 1) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    }

    QString oldSet_;
};

TEST_P(CutOffSave, EveryStepLeavesTheOldSetOrTheNewOne)
{
    const CutParam& param = GetParam();
    const bool damaged = param.route == Route::OpenTwinDamaged || param.route == Route::SaveAsTwinDamaged;
    const bool byOpen = param.route == Route::OpenAsLeft || param.route == Route::OpenTwinDamaged;
    const QString base = root_.path() + QLatin1Char('/');
    const QString newSet = base + "new/";
    const QString folder = base + "set/";
    oldSet_ = base + "old/";
    ASSERT_NO_FATAL_FAILURE(generate(newSet, param.cut.newFormat, param.cut.newSeed));
    std::map<QString, QByteArray> oldFiles;
    if (param.cut.oldFormat >= 0) {
        ASSERT_NO_FATAL_FAILURE(generate(oldSet_, param.cut.oldFormat, param.cut.oldSeed));
        oldFiles = ReadSetFolder(oldSet_);
    }
    const std::map<QString, QByteArray> newFiles = ReadSetFolder(newSet);
    ASSERT_NE(oldFiles, newFiles);
    const Single version = ToolSetFormats()[std::size_t(param.cut.newFormat)].version;

    // The journal, every old file set aside, every twin put in place, every
    // file set aside removed, and the journal removed.
    const int lastStep = 2 + 2 * int(oldFiles.size()) + int(newFiles.size());
    ASSERT_NO_FATAL_FAILURE(prepare(folder, newSet));
    CommitCuts cuts(base + "cuts");
    ASSERT_TRUE(cuts.record(
        folder, [&] { return CopyTmpFile2usr(folder, 4, version, false); },
        [&](int step) { return step % kParts == param.part; }))
        << cuts.why();
    ASSERT_EQ(cuts.lastStep(), lastStep) << "every step was stopped after";
    // The folders the recoveries left and that were saved into again: many
    // steps leave the same one, and a save from it is checked once.
    std::set<std::map<QString, QByteArray>> savedFrom;
    for (int step = param.part == 0 ? kParts : param.part; step <= lastStep; step += kParts) {
        SCOPED_TRACE("stopped after commit step " + std::to_string(step));
        ASSERT_TRUE(cuts.restore(step, folder));

        const QString damagedTwin = damaged ? damageATwin(folder) : QString();
        const bool undo = !damagedTwin.isEmpty();
        const std::map<QString, QByteArray>& expected = undo ? oldFiles : newFiles;
        // Undone, a save into an empty folder would leave no set: the files
        // put in place and the twins may be the only copies of theirs, and
        // every file stays as it lies.
        const bool leftAsItLay = undo && oldFiles.empty();
        QStringList lying = Entries(folder);
        lying.removeAll(kSetFolderLockFile); // the stopped commit's
        lying << kUnresolvedSaveFile; // the journal stays: it proves what it can, later
        lying.sort();
        const bool finalsLie = FilesAlreadyThere(folder);
        guard.messages.asked.clear();
        guard.messages.answers.clear();
        if (byOpen && leftAsItLay) {
            EXPECT_NE(OpenSetFolder(folder, false), OpenOutcome::Opened);
            EXPECT_EQ(Entries(folder), lying);
            expectToldOnce(folder, false, false);
            CloseWorkingDatabase();
        } else if (byOpen) {
            const OpenOutcome opened = OpenSetFolder(folder, false);
            // The damaged twin is no copy of anything the journal names: it
            // stays where it lies, beside the set.
            QStringList names = Names(expected);
            if (undo)
                names << damagedTwin;
            names.sort();
            EXPECT_EQ(Entries(folder), names) << "only the files of one set remain";
            std::map<QString, QByteArray> read = ReadSetFolder(folder);
            const bool savedFromBefore = Entries(folder) == names && !savedFrom.insert(Exactly(folder)).second;
            read.erase(damagedTwin);
            EXPECT_TRUE(read == expected) << (undo ? "the old set" : "the new set");
            expectToldOnce(folder, !undo, step == lastStep);
            if (expected.empty()) {
                EXPECT_EQ(opened, OpenOutcome::MissingOrCorrupt);
                continue;
            }
            ASSERT_EQ(opened, OpenOutcome::Opened);
            if (savedFromBefore) {
                CloseWorkingDatabase();
                continue;
            }
            // Saved again where it lies: nothing of the cut-off save is left
            // among the set's files; the damaged twin is kept in a folder of its own.
            ASSERT_EQ(SaveSetIntoFolder(folder, folder), SaveIntoOutcome::Written);
            EXPECT_EQ(FilesOnly(folder), Names(expected));
            const QStringList kept = Folders(folder);
            ASSERT_EQ(kept.size(), undo ? 1 : 0);
            if (undo) {
                // (beside it the record of its role, which stays)
                QStringList expectedThere{LeftoverName(damagedTwin), kLeftoversRecordFile};
                expectedThere.sort();
                EXPECT_EQ(FilesOnly(folder + kept[0] + "/"), expectedThere);
            }
            CloseWorkingDatabase();
        } else {
            // Save As of the new set into the folder: the overwrite question
            // comes whenever the recovery left a set there, also the one a
            // cut-off save into an empty folder finished.
            ASSERT_EQ(OpenSetFolder(newSet, false), OpenOutcome::Opened);
            const bool question = leftAsItLay ? finalsLie : !expected.empty();
            if (step != lastStep)
                guard.messages.answers.push_back(MsgAnswer::OK); // told of the cut-off save first
            if (question)
                guard.messages.answers.push_back(MsgAnswer::Yes);
            ASSERT_EQ(SaveSetIntoFolder(folder, newSet), SaveIntoOutcome::Written);
            expectToldOnce(folder, !undo, step == lastStep);
            const bool asked = std::any_of(guard.messages.asked.begin(), guard.messages.asked.end(),
                                           [](const MsgRequest& r) { return r.title == QLatin1String("Files Exist"); });
            EXPECT_EQ(asked, question);
            EXPECT_EQ(FilesOnly(folder), Names(newFiles)) << "the saved set and nothing else";
            EXPECT_TRUE(ReadSetFolder(folder) == newFiles);
            // What lay there unresolved is kept, whole, in a folder of its own.
            const QStringList kept = Folders(folder);
            ASSERT_EQ(kept.size(), leftAsItLay ? 1 : 0);
            if (leftAsItLay) {
                lying.removeAll(kUnresolvedSaveFile);
                QStringList moved = FilesOnly(folder + kept[0] + "/");
                EXPECT_EQ(moved.removeAll(kUnresolvedSaveFile), 1);
                EXPECT_EQ(moved.removeAll(kLeftoversRecordFile), 1) << "the record of their roles stays";
                // Each under a name a file manager shows.
                QStringList shown;
                for (const QString& name : lying)
                    shown << LeftoverName(name);
                shown.sort();
                EXPECT_EQ(moved, shown);
            }
            CloseWorkingDatabase();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, CutOffSave, ::testing::ValuesIn(AllParams()), ParamName);

/// Save As into a folder whose cut-off save no recovery can be sure of.
class SaveAsIntoAnUnresolvedFolder : public ToolSets {};

TEST_F(SaveAsIntoAnUnresolvedFolder, TellsOfTheCutOffSaveOnceAndSavesTheSet)
{
    guard.allowErrors();
    const QString newSet = root_.path() + "/new/";
    const QString folder = root_.path() + "/set/";
    ASSERT_NO_FATAL_FAILURE(generate(newSet, 2, 31));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two set-aside copies of one file beside the header's twin and a journal
    // that cannot be read.
    for (const auto& [name, bytes] : std::map<QString, QByteArray>{{kHeaderTmpFile, "new header"},
                                                                  {".qmb_admn.usr.00000001.bak", "one"},
                                                                  {".qmb_admn.usr.00000002.bak", "other"},
                                                                  {kSaveJournalFile, "damaged"}}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    ASSERT_EQ(OpenSetFolder(newSet, false), OpenOutcome::Opened);
    guard.messages.asked.clear();
    guard.messages.answers = {MsgAnswer::OK};
    ASSERT_EQ(SaveSetIntoFolder(folder, newSet), SaveIntoOutcome::Written);
    const auto told = std::count_if(guard.messages.asked.begin(), guard.messages.asked.end(),
                                    [](const MsgRequest& r) { return r.title == QLatin1String("Interrupted Save"); });
    EXPECT_EQ(told, 1) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    std::map<QString, QByteArray> saved = ReadSetFolder(folder);
    saved.erase(kDamagedJournalFile);
    EXPECT_TRUE(saved == ReadSetFolder(newSet));
    CloseWorkingDatabase();
}

TEST_F(SaveAsIntoAnUnresolvedFolder, MovesWhatTheCutOffSaveLeftIntoAFolderOfItsOwnAndDeletesNoneOfIt)
{
    guard.allowErrors();
    const QString oldSet = root_.path() + "/old/";
    const QString newSet = root_.path() + "/new/";
    const QString folder = root_.path() + "/set/";
    ASSERT_NO_FATAL_FAILURE(generate(oldSet, 2, 32));
    ASSERT_NO_FATAL_FAILURE(generate(newSet, 2, 33));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Every file of the old set set aside, the header's twin of the new one
    // beside them, and a journal that cannot be read: no recovery can be
    // sure of it, and the files set aside are the old set's only copies.
    std::map<QString, QByteArray> left;
    quint32 random = 0x10;
    for (const auto& [name, bytes] : ReadSetFolder(oldSet)) {
        QFile in(oldSet + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        left[AsideName(name, ++random)] = in.readAll();
    }
    left[kHeaderTmpFile] = "new header";
    for (const auto& [name, bytes] : left) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    {
        QFile j(folder + kSaveJournalFile);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write("damaged") == 7);
    }
    ASSERT_EQ(OpenSetFolder(newSet, false), OpenOutcome::Opened);
    guard.messages.asked.clear();
    guard.messages.answers = {MsgAnswer::OK};
    ASSERT_EQ(SaveSetIntoFolder(folder, newSet), SaveIntoOutcome::Written);
    CloseWorkingDatabase();
    auto told = [&](const char* title) {
        return std::count_if(guard.messages.asked.begin(), guard.messages.asked.end(),
                             [&](const MsgRequest& r) { return r.title == QLatin1String(title); });
    };
    EXPECT_EQ(told("Interrupted Save"), 1);
    EXPECT_EQ(told("Files of an Interrupted Save"), 1) << guard.messages.texts().join(QLatin1Char('|')).toStdString();

    // The set is the new one; what the cut-off save left lies, whole, in a
    // visible folder beside it.
    // The journal kept as damaged goes with the files it describes, and each
    // file there has a name a file manager shows.
    QStringList names = Names(ReadSetFolder(newSet));
    names.sort();
    EXPECT_EQ(FilesOnly(folder), names);
    std::map<QString, QByteArray> moved;
    for (const auto& [name, bytes] : left)
        moved[LeftoverName(name)] = bytes;
    moved[kDamagedJournalFile] = "damaged";
    const QStringList kept = Folders(folder);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith("Interrupted save ")) << kept[0].toStdString();
    const QString into = folder + kept[0] + "/";
    auto keptFiles = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(into).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(into + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[name] = f.readAll();
        }
        files.erase(kUnresolvedSaveFile);
        EXPECT_EQ(files.erase(kLeftoversRecordFile), 1u) << "the record of their roles stays";
        return files;
    };
    EXPECT_TRUE(keptFiles() == moved) << "every file the cut-off save left, byte for byte";

    // The next open finds the new set and nothing to recover; the kept files stay.
    guard.messages.asked.clear();
    ASSERT_EQ(OpenSetFolder(folder, false), OpenOutcome::Opened);
    EXPECT_EQ(told("Interrupted Save"), 0);
    EXPECT_TRUE(keptFiles() == moved);
    CloseWorkingDatabase();
}

} // namespace
} // namespace qmb::test
