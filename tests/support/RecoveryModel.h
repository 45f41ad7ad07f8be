#pragma once
// The recovery of a cut-off save as a model in memory, shared by its test and
// its fuzz target: two sets whose every file holds bytes of its own (so that
// each content is told wherever it lies), the folder as a stopped commit
// left it, what can happen to its journal, what a hand may change, and the
// program's own decision and executor run over it: open, save, open. The
// judgement: no content whose only copy lay in the folder is gone, a folder
// the recovery brought to a set is byte for byte one save, and no message
// says "restored" or "completed" of a folder that is not. Header only,
// without the test library: the fuzz targets link neither it nor GoogleTest.
#include "core/Version.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/FileVersion.h"
#include "fileset/ReceivedSet.h"
#include "fileset/recovery/Executor.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "fileset/recovery/MoveJournal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qmb::test {

/// A folder's files (hidden ones too) by name, with their bytes.
using FolderFiles = std::map<QString, QByteArray>;

/// A header that reads as one of a set of type 4 in the given format (its
/// first line, the system ID, is the tag, so that two sets' headers differ).
inline QByteArray SetHeader(Single version, const QByteArray& tag)
{
    QByteArray h = tag + "\r\n01/02/26\r\n03:04:05\r\nTYSystem\r\n";
    for (int line = 0; line < 23 + 1 + 5; ++line) // the slots, received, the graphics I/O slots
        h += "0\r\n";
    return h + "Enhanced\r\nR" + QByteArray::number(double(version), 'f', 2) + "\r\n";
}

/// The files of a set of type 4 in the given format, by their own names (or
/// their twins' names): each file the format uses holds "<tag> <its
/// number>" after the version byte its format gives it, and is as long as
/// that format makes it (an event file holds no event but its end marker),
/// so that it passes the set's own checks; the header is SetHeader's.
inline FolderFiles SetFiles(Single version, const QByteArray& tag, bool twins = false)
{
    FolderFiles f;
    for (int n = 1; n <= kMaxFileNo; ++n) {
        if (!FileIsUsed(n, 4, version))
            continue;
        const QByteArray mark = tag + ' ' + QByteArray::number(n);
        const bool events = (n >= 17 && n <= 24) || (n >= 41 && n <= 48);
        const int versionByte = FileVersionByte(n, 4, version);
        const int length = events ? (versionByte >= 1 ? 18 : 10) : FormatFileLength(n, 4, version);
        QByteArray bytes = mark;
        if (length > mark.size()) {
            bytes = QByteArray(length, '\0');
            bytes[0] = char(versionByte);
            bytes.replace(1, mark.size(), mark);
            if (events)
                bytes[length - 1] = char(0xFF);
        }
        f[twins ? TmpFileName(n) : UsrFileName(n)] = bytes;
    }
    f[twins ? kHeaderTmpFile : kHeaderFile] = SetHeader(version, tag);
    return f;
}

namespace model {

/// What happens to the journal a stopped commit left, before the folder is opened.
enum class JournalState { Kept, CutShort, BitFlipped, Garbage, Removed };
inline constexpr int kJournalStates = 5;

inline const char* JournalStateName(JournalState s)
{
    static const char* const names[] = {"kept", "cut short", "one bit flipped", "garbage", "removed"};
    return names[int(s)];
}

/// The journal's bytes after that (seed picks where it is cut, the bit
/// flipped and the garbage's bytes); false when it is removed.
inline bool ChangeJournal(QByteArray& text, JournalState state, quint32 seed)
{
    switch (state) {
    case JournalState::Kept:
        return true;
    case JournalState::CutShort:
        text = text.left(qsizetype(seed % quint32(text.size())));
        return true;
    case JournalState::BitFlipped: {
        const qsizetype at = qsizetype(seed % quint32(text.size()));
        text[at] = char(text[at] ^ (1 << (seed / 7 % 8)));
        return true;
    }
    case JournalState::Garbage: {
        QByteArray garbage(100, '\0');
        quint32 x = seed * 2654435761u + 1;
        for (char& c : garbage) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        text = garbage;
        return true;
    }
    case JournalState::Removed:
        return false;
    }
    return false;
}

/// What a name is to the model's hands and judgement: a twin, a file set
/// aside, a final (each name asked once: the model meets the same names
/// again and again).
enum NameKind : unsigned char { KindOther, KindTwin, KindAside, KindFinal };
inline NameKind KindOf(const QString& name)
{
    static QHash<QString, NameKind> kinds;
    auto it = kinds.constFind(name);
    if (it != kinds.cend())
        return *it;
    const NameKind k = IsSetTwinName(name) ? KindTwin
                       : IsSetAsideName(name) ? KindAside
                       : IsSetFinalName(name) ? KindFinal
                                              : KindOther;
    kinds.insert(name, k);
    return k;
}
inline bool IsTwin(const QString& name) { return KindOf(name) == KindTwin; }
inline bool IsSetAside(const QString& name) { return KindOf(name) == KindAside; }
inline bool IsFinal(const QString& name) { return KindOf(name) == KindFinal; }
inline bool IsSetFile(const QString& name) { return KindOf(name) != KindOther; }

/// The final name a twin is put in place under.
inline QString FinalOfTwin(const QString& twin)
{
    static const QHash<QString, QString> finals = [] {
        QHash<QString, QString> m;
        m.insert(kHeaderTmpFile.toCaseFolded(), kHeaderFile);
        for (int n = 0; n <= kMaxFileNo; ++n)
            if (!TmpFileName(n).isEmpty())
                m.insert(TmpFileName(n).toCaseFolded(), UsrFileName(n));
        return m;
    }();
    return finals.value(twin.toCaseFolded());
}

/// A folder in memory as the recovery sees one: each file's content (and a
/// header's bytes), and the bytes of the journal and the record, which the
/// recovery reads. Contents are known by their digest; the bytes of each
/// are kept once, to change them. A folder inside it (the leftovers') holds
/// its files as "<folder>/<name>".
class MemoryFolder : public RecoveryFolder {
public:
    QMap<QString, FolderEntry> files;
    QHash<QString, QByteArray> texts;
    QSet<QString> folders;

    void put(const QString& name, const QByteArray& bytes)
    {
        FolderEntry e;
        e.content = contentOf(bytes);
        // A header's bytes, as the recovery reads them; every other file's
        // too, as the choices read them (ReadSetFileBytes).
        if (IsSetFile(name))
            e.head = bytes;
        files.insert(name, e);
        if (!IsSetFile(name))
            texts.insert(name, bytes);
    }
    QByteArray bytes(const QString& name) const
    {
        const auto t = texts.constFind(name);
        if (t != texts.cend())
            return *t;
        return store().value(files.value(name).content.digest);
    }
    RecoveryInput input() const
    {
        RecoveryInput in;
        // The files inside a folder of it are looked at only for a move's journal, as on disk.
        // (The files shared where all are taken, else each taken in order at
        // the end: the model asks this of every state it meets.)
        const bool move = files.contains(kMoveJournalFile);
        const auto inside = [](const QString& name) { return name.contains(QLatin1Char('/')); };
        if (move || std::none_of(files.keyBegin(), files.keyEnd(), inside))
            in.files = files;
        else
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                if (!inside(it.key()))
                    in.files.insert(in.files.cend(), it.key(), it.value());
        in.journalText = texts.value(kSaveJournalFile);
        in.recordText = texts.value(kUnresolvedSaveFile);
        in.moveText = texts.value(kMoveJournalFile);
        // The copy of the move's journal, as the open looks for it on disk:
        // where the journal does not read, in the one leftovers folder that holds one.
        if (move) {
            QString record;
            int records = 0;
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                if (it.key().endsWith(QLatin1Char('/') + kMoveRecordFile) && !it.key().endsWith(QLatin1String(".kept"))) {
                    record = it.key();
                    ++records;
                }
            static QHash<QByteArray, bool> readable;
            auto r = readable.constFind(in.moveText);
            if (r == readable.cend()) {
                MoveJournal read;
                r = readable.insert(in.moveText, ParseMoveJournal(in.moveText, read));
            }
            if (records == 1 && !*r)
                in.moveRecordText = texts.value(record);
            // Where neither tells the move: the leftovers folders it made
            // before its copy stood (nothing in them but that copy's twin).
            if (records == 0 && !*r)
                for (const QString& into : folders) {
                    const QString twin = into + QLatin1Char('/') + kMoveRecordFile + QStringLiteral(".tmp");
                    bool other = false;
                    for (auto it = files.cbegin(); it != files.cend() && !other; ++it)
                        other = it.key().startsWith(into + QLatin1Char('/')) && it.key() != twin;
                    if (!other)
                        in.strayLeftoversFolders << into;
                }
        }
        return in;
    }
    /// The files of the folder itself (none of a folder inside it).
    QStringList names() const
    {
        QStringList out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (!it.key().contains(QLatin1Char('/')))
                out << it.key();
        return out;
    }

    bool rename(const QString& from, const QString& to) override
    {
        if (!files.contains(from))
            return false;
        files.insert(to, files.take(from));
        if (texts.contains(from))
            texts.insert(to, texts.take(from));
        else
            texts.remove(to);
        return true;
    }
    bool remove(const QString& name) override
    {
        files.remove(name);
        texts.remove(name);
        return true;
    }
    bool sync() override { return true; }
    bool writeFile(const QString& name, const QByteArray& bytes) override
    {
        put(name, bytes);
        return true;
    }
    bool syncFile(const QString& name) override { return files.contains(name); }
    bool move(const QString& from, const QString& to) override
    {
        const qsizetype slash = to.indexOf(QLatin1Char('/'));
        if (!files.contains(from) || files.contains(to) || (slash >= 0 && !folders.contains(to.left(slash))))
            return false;
        return rename(from, to);
    }
    bool makeFolder(const QString& name) override
    {
        folders.insert(name);
        return true;
    }
    bool removeFolder(const QString& name) override
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.key().startsWith(name + QLatin1Char('/')))
                return true;
        folders.remove(name);
        return true;
    }
    bool syncFolder(const QString&) override { return true; }

    static JournalContent contentOf(const QByteArray& bytes)
    {
        // The same journals and records are written again and again: each
        // one's digest is taken once.
        static QHash<QByteArray, JournalContent> known;
        const auto k = known.constFind(bytes);
        if (k != known.cend())
            return *k;
        const JournalContent c = ContentOf(bytes);
        store().insert(c.digest, bytes);
        known.insert(bytes, c);
        return c;
    }

private:
    static QHash<QByteArray, QByteArray>& store()
    {
        static QHash<QByteArray, QByteArray> s;
        return s;
    }
};

inline MemoryFolder InMemory(const FolderFiles& files)
{
    MemoryFolder m;
    for (const auto& [name, bytes] : files)
        m.put(name, bytes);
    return m;
}

/// The folder's files (hidden ones too, its lock aside) as they lie now.
inline FolderFiles ReadFolder(const QString& folder)
{
    FolderFiles files;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(folder + e);
        if (e != kSetFolderLockFile)
            files[e] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("(unreadable)");
    }
    return files;
}

/// The folder (a path ending in '/', empty but for oldSet) as the commit of
/// the new set's twins left it after each step wanted() names, read into
/// memory as the commit runs; empty when the commit failed.
inline std::map<int, MemoryFolder> CommitSteps(const QString& folder, const FolderFiles& oldSet,
                                               const FolderFiles& newTwins, Single version,
                                               const std::function<bool(int)>& wanted)
{
    std::map<int, MemoryFolder> steps;
    for (const FolderFiles* files : {&oldSet, &newTwins})
        for (const auto& [name, bytes] : *files) {
            QFile f(folder + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return steps;
        }
    SetCommitStepHook([&](int step) {
        if (wanted(step))
            steps[step] = InMemory(ReadFolder(folder));
    });
    const bool committed = CopyTmpFile2usr(folder, 4, version, false);
    SetCommitStepHook({});
    if (!committed)
        steps.clear();
    return steps;
}

/// What a hand does to one file: deletes it, appends a byte to it, or (to a
/// twin) copies it over its final.
struct HandChange {
    enum Kind { Delete, AppendByte, TwinOverFinal } kind;
    QString name;
    std::string text() const
    {
        static const char* const kinds[] = {" deleted", " a byte appended", " copied over its final"};
        return name.toStdString() + kinds[kind];
    }
};

/// Every change a hand may make to the folder's twins, files set aside and finals.
inline std::vector<HandChange> HandChanges(const MemoryFolder& folder)
{
    std::vector<HandChange> out;
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it) {
        if (!IsSetFile(it.key()))
            continue;
        out.push_back({HandChange::Delete, it.key()});
        out.push_back({HandChange::AppendByte, it.key()});
        if (IsTwin(it.key()))
            out.push_back({HandChange::TwinOverFinal, it.key()});
    }
    return out;
}

inline void Apply(MemoryFolder& folder, const HandChange& c)
{
    if (!folder.files.contains(c.name))
        return; // a second change to a file the first one deleted
    switch (c.kind) {
    case HandChange::Delete:
        folder.remove(c.name);
        break;
    case HandChange::AppendByte:
        folder.put(c.name, folder.bytes(c.name) + 'x');
        break;
    case HandChange::TwinOverFinal:
        folder.put(FinalOfTwin(c.name), folder.bytes(c.name));
        break;
    }
}

/// The folder's journal as the program reads it, or null where it has none
/// or one that does not read. Each journal is read once: the model meets
/// each many times, and a journal's reading depends on its bytes alone.
inline const SaveJournal* JournalOf(const RecoveryInput& in)
{
    if (!in.files.contains(kSaveJournalFile))
        return nullptr;
    static QHash<QByteArray, std::optional<SaveJournal>> read;
    auto it = read.find(in.journalText);
    if (it == read.end()) {
        SaveJournal j;
        it = read.insert(in.journalText, ReadJournal(in, j) ? std::optional<SaveJournal>(j) : std::nullopt);
    }
    return it->has_value() ? &**it : nullptr;
}

/// An open (or the recovery a save begins with) of the folder: the
/// program's decision and executor, and the message the user is shown.
struct Opened {
    CutOffSaveResult result;
    QString message;
};

inline Opened Open(MemoryFolder& folder, const QString& where)
{
    Opened o;
    auto failed = [&] {
        o.result = CutOffSaveResult();
        o.result.outcome = CutOffSave::Failed;
        o.message = CutOffSaveMessage(o.result, where);
        return o;
    };
    // As on disk: a save that began with a move of leftovers first, and
    // where that does not finish it, its move undone.
    for (int round = 0; round < 2; ++round) {
        // A choice or a move of leftovers cut off first, as on disk.
        CutOffSaveResult moved;
        std::optional<MoveJournal> mj;
        bool saveAfterMove = false;
        if (folder.files.contains(kMoveJournalFile)) {
            const RecoveryInput in = folder.input();
            // Each move's journal is read once too.
            static QHash<QByteArray, std::optional<MoveJournal>> moves;
            const QByteArray key = in.moveText + '\0' + in.moveRecordText;
            auto it = moves.find(key);
            if (it == moves.end()) {
                MoveJournal read;
                it = moves.insert(key, ReadMoveJournal(in, read) ? std::optional<MoveJournal>(read) : std::nullopt);
            }
            mj = *it;
            saveAfterMove = round == 0 && mj && SaveJournalStandsAfter(in, *mj);
            if (!saveAfterMove) {
                const RecoveryPlan move = DecideMove(in, mj ? &*mj : nullptr);
                if (!CarryOutRecovery(folder, move))
                    return failed();
                moved = move.result;
            }
        }
        const RecoveryInput in = folder.input();
        const RecoveryPlan plan = DecideRecovery(in, JournalOf(in));
        o.result = AfterMove(moved, plan.result);
        if (!CarryOutRecovery(folder, plan))
            return failed();
        o.message = CutOffSaveMessage(o.result, where);
        if (!saveAfterMove)
            break;
        if (o.result.outcome == CutOffSave::Finished) {
            CarryOutRecovery(folder, ForgetMove(*mj));
            break;
        }
    }
    return o;
}

/// A set as the model meets it: its files' bytes, and their contents by name.
struct ModelSet {
    FolderFiles files;
    MemoryFolder folder;
    explicit ModelSet(FolderFiles f) : files(std::move(f)), folder(InMemory(files)) {}
};

/// A save into the folder after its recovery: what an interrupted save left
/// moved into a folder of its own (`beside`), then the saved set put in
/// place of every final.
inline void Save(MemoryFolder& folder, MemoryFolder& beside, const ModelSet& saved)
{
    const QStringList leftovers = SaveLeftovers(folder.files.keys());
    for (const QString& name : leftovers) {
        beside.files.insert(name, folder.files.take(name));
        if (folder.texts.contains(name))
            beside.texts.insert(name, folder.texts.take(name));
    }
    for (const QString& name : folder.files.keys())
        if (IsFinal(name))
            folder.remove(name);
    for (auto it = saved.folder.files.cbegin(); it != saved.folder.files.cend(); ++it)
        folder.files.insert(it.key(), it.value());
}

/// The set's files of the folder by name, with their contents (twins left
/// out with withTwins false).
inline std::map<QString, QByteArray> SetContents(const MemoryFolder& folder, bool withTwins = true)
{
    std::map<QString, QByteArray> out;
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
        if (IsSetFile(it.key()) && (withTwins || !IsTwin(it.key())))
            out[it.key()] = it->content.digest;
    return out;
}

/// The two folders hold the same set's files (twins, files set aside and
/// finals), each with the same content.
inline bool SameSetFiles(const MemoryFolder& a, const MemoryFolder& b)
{
    auto i = a.files.cbegin(), j = b.files.cbegin();
    for (;;) {
        while (i != a.files.cend() && !IsSetFile(i.key()))
            ++i;
        while (j != b.files.cend() && !IsSetFile(j.key()))
            ++j;
        if (i == a.files.cend() || j == b.files.cend())
            return i == a.files.cend() && j == b.files.cend();
        if (i.key() != j.key() || !(i->content == j->content))
            return false;
        ++i;
        ++j;
    }
}

/// The folder's finals are byte for byte the set's and nothing else of a
/// save lies there but twins that hold no content of it (no copy of
/// anything a journal names), which a recovery leaves where they lie.
inline bool IsExactly(const MemoryFolder& folder, const ModelSet& set)
{
    if (set.files.empty())
        return false;
    auto j = set.folder.files.cbegin();
    for (auto i = folder.files.cbegin(); i != folder.files.cend(); ++i) {
        const NameKind kind = KindOf(i.key());
        if (kind == KindOther)
            continue;
        if (kind == KindTwin) {
            if (set.folder.files.value(FinalOfTwin(i.key())).content == i->content)
                return false;
            continue;
        }
        if (j == set.folder.files.cend() || j.key() != i.key() || !(j->content == i->content))
            return false;
        ++j;
    }
    return j == set.folder.files.cend();
}

/// The judgement of one state, as texts of what went wrong (empty: none).
struct Judged {
    std::vector<std::string> faults;
    bool lost = false;
    CutOffSave outcome = CutOffSave::None;
    /// Left Unresolved: the choices the folder then offered.
    bool putBackOffered = false;
    bool keepOffered = false;
};

/// The leftovers folder of a choice or a move in memory.
inline const QString kModelLeftovers = QStringLiteral("Interrupted save 2026-01-02 03.04.05");

/// The journaled move of a choice the folder's decision offers (putBack: the
/// earlier set), into kModelLeftovers; empty groups where it is not offered.
inline MoveJournal ChoiceMove(const MemoryFolder& folder, bool putBack)
{
    const RecoveryInput in = folder.input();
    const SetChoices choices = DecideSetChoices(in, JournalOf(in));
    const SetChoicePlan& plan = putBack ? choices.putBack : choices.keepSaved;
    if (!plan.whole)
        return MoveJournal{};
    return ChoiceMoves(plan, putBack, kModelLeftovers, in);
}

/// The files of the folder itself are that set's finals, each with its own
/// content, and nothing else of a save lies there; empty where so, else what is wrong.
inline std::vector<std::string> NotExactlyChosen(const MemoryFolder& folder, const ModelSet& set,
                                                  const MemoryFolder* before = nullptr)
{
    // A file whose content for that set no longer lay anywhere in the folder
    // (a hand copied a twin over the only copy of it) is as near as the
    // folder comes: where it holds what its twin held, either copy gives the
    // same bytes, and the choice takes it.
    QSet<QByteArray> there;
    if (before)
        for (auto it = before->files.cbegin(); it != before->files.cend(); ++it)
            there.insert(it->content.digest);
    std::vector<std::string> out;
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it) {
        if (it.key().contains(QLatin1Char('/')))
            continue;
        if (!IsFinal(it.key()) && (IsSetFile(it.key()) || it.key().startsWith(QLatin1String("qmb_save")) ||
                                    it.key().startsWith(QLatin1String("qmb_move"))))
            out.push_back(it.key().toStdString() + " is left beside the set");
        else if (IsFinal(it.key()) && (!set.folder.files.contains(it.key()) ||
                                       !(set.folder.files.value(it.key()).content == it->content)) &&
                 !(before && set.folder.files.contains(it.key()) &&
                   !there.contains(set.folder.files.value(it.key()).content.digest)))
            out.push_back(it.key().toStdString() + " is not that set's: a mixed set");
    }
    // (A file the set's format does not require may be missing: the set is whole without it.)
    bool header = false;
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
        header = header || it.key() == kHeaderFile;
    if (!header)
        out.push_back("the header is missing");
    return out;
}

/// Each choice a folder left Unresolved offers, carried out: the folder then
/// holds that set's files only, each under its own name with its own content
/// (no file of the other set among them), nothing else of the save but in
/// the folder beside it, every content that lay there still there or beside
/// it, and a later open finds nothing to recover.
inline void JudgeChoices(const MemoryFolder& unresolved, const ModelSet& oldSet, const ModelSet& newSet, Judged& j)
{
    const RecoveryInput in = unresolved.input();
    const SetChoices choices = DecideSetChoices(in, JournalOf(in));
    for (const bool putBack : {true, false}) {
        const SetChoicePlan& plan = putBack ? choices.putBack : choices.keepSaved;
        if (!plan.whole)
            continue;
        (putBack ? j.putBackOffered : j.keepOffered) = true;
        const std::string which = putBack ? "\"" + kPutBackEarlierSet.toStdString() + "\": "
                                          : "\"" + kKeepSavedSet.toStdString() + "\": ";
        const ModelSet& set = putBack ? oldSet : newSet;
        MemoryFolder folder = unresolved;
        if (!CarryOutRecovery(folder, MovePlan(ChoiceMoves(plan, putBack, kModelLeftovers, in)))) {
            j.faults.push_back(which + "a step failed (a move over a file, or a file that is not there)");
            continue;
        }
        for (const std::string& f : NotExactlyChosen(folder, set, &unresolved))
            j.faults.push_back(which + f);
        QSet<QByteArray> kept;
        for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
            kept.insert(it->content.digest);
        for (auto it = unresolved.files.cbegin(); it != unresolved.files.cend(); ++it)
            if (!kept.contains(it->content.digest))
                j.faults.push_back(which + "the only copy of " + it.key().toStdString() + " is gone");
        const Opened later = Open(folder, QStringLiteral("/the/set/"));
        if (later.result.outcome != CutOffSave::None || !later.message.isEmpty())
            j.faults.push_back(which + "a later open finds something to recover");
    }
}

/// One change an executor made to a folder in memory, as a power cut sees
/// it: a file written, a name renamed, moved or removed, a folder made or
/// removed, or a sync (of the folder, of a folder inside it, or of a file's
/// content).
struct LoggedChange {
    enum Kind { Write, SyncFile, Rename, Move, Remove, Sync, SyncFolder, MakeFolder, RemoveFolder } kind;
    QString name;
    QString to;
    /// Write: its bytes; SyncFile: the digest of the content synced.
    QByteArray bytes;
};

/// A folder in memory that logs each change the executor makes to it.
class LoggingFolder : public RecoveryFolder {
public:
    explicit LoggingFolder(MemoryFolder& folder) : m_(folder) {}
    std::vector<LoggedChange> log;

    bool rename(const QString& from, const QString& to) override
    {
        if (!m_.rename(from, to))
            return false;
        log.push_back({LoggedChange::Rename, from, to, {}});
        return true;
    }
    bool remove(const QString& name) override
    {
        log.push_back({LoggedChange::Remove, name, {}, {}});
        return m_.remove(name);
    }
    bool sync() override
    {
        log.push_back({LoggedChange::Sync, {}, {}, {}});
        return true;
    }
    bool writeFile(const QString& name, const QByteArray& bytes) override
    {
        log.push_back({LoggedChange::Write, name, {}, bytes});
        return m_.writeFile(name, bytes);
    }
    bool syncFile(const QString& name) override
    {
        if (!m_.files.contains(name))
            return false;
        log.push_back({LoggedChange::SyncFile, name, {}, m_.files.value(name).content.digest});
        return true;
    }
    bool move(const QString& from, const QString& to) override
    {
        if (!m_.move(from, to))
            return false;
        log.push_back({LoggedChange::Move, from, to, {}});
        return true;
    }
    bool makeFolder(const QString& name) override
    {
        log.push_back({LoggedChange::MakeFolder, name, {}, {}});
        return m_.makeFolder(name);
    }
    bool removeFolder(const QString& name) override
    {
        log.push_back({LoggedChange::RemoveFolder, name, {}, {}});
        return m_.removeFolder(name);
    }
    bool syncFolder(const QString& name) override
    {
        log.push_back({LoggedChange::SyncFolder, name, {}, {}});
        return true;
    }

private:
    MemoryFolder& m_;
};

/// A folder (in memory, logged or not) where one name cannot be taken the
/// first time.
template <typename Base> class RefusingOnce : public Base {
public:
    template <typename Folder>
    RefusingOnce(Folder&& folder, QString refused) : Base(std::forward<Folder>(folder)), refused_(std::move(refused))
    {
    }
    bool move(const QString& from, const QString& to) override
    {
        if (to == refused_ && !refusedOnce_) {
            refusedOnce_ = true;
            return false;
        }
        return Base::move(from, to);
    }

private:
    QString refused_;
    bool refusedOnce_ = false;
};

/// Every state a power cut may leave of the logged changes made over
/// `start` (`unsynced`: changes made before, none of them synced yet). A
/// sync of a folder makes the changes of its names durable, a sync of a
/// file its content; of what came since, any part may be on disk (renames
/// reordered: every subset where they are few, else each prefix, each one
/// alone, each one left out, and a few others), and a file whose content
/// was never synced may be empty. A move into a folder inside the folder is
/// whole or not at all, and durable once both folders are synced after it;
/// a folder made is there only once the folder is synced. A cut after any change leaves one of the
/// states a cut just before the next sync leaves, so the states are taken
/// there, and after the last change. each(state, what, ended), ended where
/// every change was made (the work said to be done); the state a copy of
/// its own that each may change.
template <typename Each>
void ForEachCrashStateOf(const MemoryFolder& start, const std::vector<LoggedChange>& unsynced,
                         const std::vector<LoggedChange>& log, Each&& each)
{
    // One change to the names of one folder ("" the folder itself), or of
    // two (a move between them: `other`, until that one is synced too).
    struct Pending {
        QString folder;
        QString other;
        bool twoFolders;
        const LoggedChange* change;
    };
    auto folderOf = [](const QString& name) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : name.left(slash);
    };
    MemoryFolder durable = start;
    std::vector<Pending> pending;
    // Each content written and not yet synced, with every name it has had
    // since (its file's, not every file's that holds the same bytes).
    struct Unsynced {
        QByteArray digest;
        QSet<QString> names;
        QString last;
    };
    std::vector<Unsynced> notSynced;
    QSet<QString> made;
    auto apply = [](MemoryFolder& m, const Pending& p) {
        const LoggedChange& c = *p.change;
        switch (c.kind) {
        case LoggedChange::Write: m.writeFile(c.name, c.bytes); break;
        case LoggedChange::Rename: m.rename(c.name, c.to); break;
        case LoggedChange::Remove: m.remove(c.name); break;
        case LoggedChange::MakeFolder: m.folders.insert(c.name); break;
        case LoggedChange::RemoveFolder: m.removeFolder(c.name); break;
        case LoggedChange::Move:
            if (m.files.contains(c.name) && !m.files.contains(c.to)) {
                m.files.insert(c.to, m.files.take(c.name));
                if (m.texts.contains(c.name))
                    m.texts.insert(c.to, m.texts.take(c.name));
                else
                    m.texts.remove(c.to);
            }
            break;
        default: break;
        }
    };
    auto add = [&](const LoggedChange& c) {
        switch (c.kind) {
        case LoggedChange::Write:
            notSynced.push_back({MemoryFolder::contentOf(c.bytes).digest, {c.name}, c.name});
            pending.push_back({folderOf(c.name), {}, false, &c});
            break;
        case LoggedChange::SyncFile:
            notSynced.erase(std::remove_if(notSynced.begin(), notSynced.end(),
                                           [&](const Unsynced& u) { return u.last == c.name && u.digest == c.bytes; }),
                            notSynced.end());
            break;
        case LoggedChange::Rename:
        case LoggedChange::Move:
            for (Unsynced& u : notSynced)
                if (u.last == c.name) {
                    u.names.insert(c.to);
                    u.last = c.to;
                }
            if (c.kind == LoggedChange::Move)
                pending.push_back({folderOf(c.name), folderOf(c.to), folderOf(c.name) != folderOf(c.to), &c});
            else
                pending.push_back({folderOf(c.name), {}, false, &c});
            break;
        case LoggedChange::Sync:
        case LoggedChange::SyncFolder: {
            const QString synced = c.kind == LoggedChange::Sync ? QString() : c.name;
            std::vector<Pending> left;
            for (Pending p : pending) {
                if (p.twoFolders && p.other == synced)
                    std::swap(p.folder, p.other);
                if (p.folder != synced)
                    left.push_back(p);
                else if (p.twoFolders)
                    left.push_back({p.other, {}, false, p.change});
                else
                    apply(durable, p);
            }
            pending = left;
            break;
        }
        case LoggedChange::MakeFolder:
            made.insert(c.name);
            pending.push_back({QString(), {}, false, &c});
            break;
        default: pending.push_back({folderOf(c.name), {}, false, &c}); break;
        }
    };
    auto cut = [&](const std::string& where, bool ended) {
        const int n = int(pending.size());
        std::vector<std::vector<bool>> subsets;
        if (n <= 6) {
            for (int mask = 0; mask < (1 << n); ++mask) {
                std::vector<bool> b(std::size_t(n), false);
                for (int i = 0; i < n; ++i)
                    b[std::size_t(i)] = (mask >> i) & 1;
                subsets.push_back(b);
            }
        } else {
            for (int i = 0; i <= n; ++i) {
                std::vector<bool> prefix(std::size_t(n), false), alone(std::size_t(n), false),
                    allBut(std::size_t(n), true);
                for (int k = 0; k < i; ++k)
                    prefix[std::size_t(k)] = true;
                subsets.push_back(prefix);
                if (i < n) {
                    alone[std::size_t(i)] = true;
                    allBut[std::size_t(i)] = false;
                    subsets.push_back(alone);
                    subsets.push_back(allBut);
                }
            }
            quint32 x = quint32(where.size()) * 2654435761u + quint32(n);
            for (int r = 0; r < 6; ++r) {
                std::vector<bool> b(std::size_t(n), false);
                for (int i = 0; i < n; ++i) {
                    x ^= x << 13;
                    x ^= x >> 17;
                    x ^= x << 5;
                    b[std::size_t(i)] = x & 1;
                }
                subsets.push_back(b);
            }
        }
        std::sort(subsets.begin(), subsets.end());
        subsets.erase(std::unique(subsets.begin(), subsets.end()), subsets.end());
        for (const std::vector<bool>& b : subsets) {
            MemoryFolder state = durable;
            int applied = 0;
            for (int i = 0; i < n; ++i)
                if (b[std::size_t(i)]) {
                    apply(state, pending[std::size_t(i)]);
                    ++applied;
                }
            // A folder not yet durable in its parent is not there, nor is anything in it.
            for (const QString& f : made)
                if (!state.folders.contains(f))
                    for (const QString& name : state.files.keys())
                        if (name.startsWith(f + QLatin1Char('/')))
                            state.remove(name);
            const std::string what = "cut " + where + ", " + std::to_string(applied) + " of the " +
                                     std::to_string(n) + " changes since the last sync on disk";
            QStringList emptied;
            for (auto it = state.files.cbegin(); it != state.files.cend(); ++it)
                if (std::any_of(notSynced.cbegin(), notSynced.cend(), [&](const Unsynced& u) {
                        return u.digest == it->content.digest && u.names.contains(it.key());
                    }))
                    emptied << it.key();
            if (!emptied.isEmpty()) {
                MemoryFolder lost = state;
                for (const QString& name : emptied)
                    lost.put(name, QByteArray());
                each(lost, what + ", the content of " + emptied.join(QStringLiteral(", ")).toStdString() +
                               " never synced and lost",
                     ended);
            }
            each(state, what, ended);
        }
    };
    for (const LoggedChange& c : unsynced)
        add(c);
    cut("at the start", false);
    // (Where only syncs came since the last cut, its states hold this one's.)
    bool changed = false;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const LoggedChange::Kind k = log[i].kind;
        const bool sync = k == LoggedChange::Sync || k == LoggedChange::SyncFolder || k == LoggedChange::SyncFile;
        if (sync && changed)
            cut("before change " + std::to_string(i + 1), false);
        changed = !sync;
        add(log[i]);
    }
    cut("after the last change", true);
}

/// The twin a record is written in before its rename, which a cut between
/// the two leaves: no file of the set, written afresh by the next write.
inline void RemoveRecordTwins(MemoryFolder& folder)
{
    for (const QString& record : {kSaveJournalFile, kMoveJournalFile, kUnresolvedSaveFile})
        folder.remove(record + QStringLiteral(".tmp"));
}

/// Every state a power cut may leave of a plan carried out over `start` by
/// the executor (ForEachCrashStateOf). each(state, what, ended).
template <typename Each> void ForEachCrashState(const MemoryFolder& start, const RecoveryPlan& plan, Each&& each)
{
    MemoryFolder folder = start;
    LoggingFolder logging(folder);
    CarryOutRecovery(logging, plan);
    ForEachCrashStateOf(start, {}, logging.log, each);
}

/// The two folders hold the same files (in folders inside them too), each
/// with the same content.
inline bool SameFolder(const MemoryFolder& a, const MemoryFolder& b)
{
    if (a.files.size() != b.files.size())
        return false;
    for (auto i = a.files.cbegin(), j = b.files.cbegin(); i != a.files.cend(); ++i, ++j)
        if (i.key() != j.key() || !(i->content == j->content))
            return false;
    return true;
}

/// Every content of `before` lies somewhere in `after` (in it or a folder inside it).
inline QStringList GoneFrom(const MemoryFolder& before, const MemoryFolder& after)
{
    QSet<QByteArray> kept;
    for (auto it = after.files.cbegin(); it != after.files.cend(); ++it)
        kept.insert(it->content.digest);
    QStringList gone;
    for (auto it = before.files.cbegin(); it != before.files.cend(); ++it)
        if (!kept.contains(it->content.digest))
            gone << it.key();
    return gone;
}

/// What may happen to a move's journal in the set's folder before an open
/// (its copy in the leftovers folder kept): cut short, one bit of it
/// flipped, replaced by garbage, emptied.
inline constexpr int kMoveJournalDamages = 4;
inline const char* MoveDamageName(int damage)
{
    static const char* const names[] = {"cut short", "one bit flipped", "garbage", "emptied"};
    return names[damage];
}

/// The folder's move journal so damaged (seed picks where it is cut, the
/// bit flipped, the garbage's bytes); nothing where it holds none.
inline void DamageMoveJournal(MemoryFolder& folder, int damage, quint32 seed)
{
    if (!folder.files.contains(kMoveJournalFile))
        return;
    QByteArray text = folder.texts.value(kMoveJournalFile);
    switch (damage) {
    case 0: text = text.left(qsizetype(seed % quint32(text.size()))); break;
    case 1: ChangeJournal(text, JournalState::BitFlipped, seed); break;
    case 2: ChangeJournal(text, JournalState::Garbage, seed); break;
    default: text.clear(); break;
    }
    folder.put(kMoveJournalFile, text);
}

/// The folder without the move journals an open kept aside (which tell
/// nothing of the set): as it compares with the folder as it lay.
inline MemoryFolder WithoutKeptMoves(MemoryFolder folder)
{
    const QStringList names = folder.files.keys();
    const bool keptAside = std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
        return IsMoveJournalName(name) && name != kMoveJournalFile;
    });
    for (const QString& name : names)
        if ((IsMoveJournalName(name) && name != kMoveJournalFile) ||
            name.endsWith(QLatin1Char('/') + kMoveRecordFile + QStringLiteral(".kept")) ||
            // (A copy's twin beside a journal kept aside unread, no file of the set: no open can tell whose it is.)
            (keptAside && name.endsWith(QLatin1Char('/') + kMoveRecordFile + QStringLiteral(".tmp"))))
            folder.remove(name);
    return folder;
}

/// The move the folder's journal (or its copy) tells, finished or undone
/// as an open does it; nothing where the folder holds no move journal.
inline RecoveryPlan MoveOfAnOpen(const MemoryFolder& folder)
{
    if (!folder.files.contains(kMoveJournalFile))
        return RecoveryPlan{};
    const RecoveryInput in = folder.input();
    MoveJournal read;
    const bool readable = ReadMoveJournal(in, read);
    return DecideMove(in, readable ? &read : nullptr);
}

/// The folders "Interrupted save ..." that hold nothing, or nothing but a
/// move's copy's twin: what a move left before its copy stood, which no
/// open tells from anything once the move's journal is gone.
inline QStringList StrayLeftoversFolders(const MemoryFolder& folder)
{
    QStringList out;
    for (const QString& into : folder.folders) {
        if (!into.startsWith(QLatin1String("Interrupted save ")))
            continue;
        const QString twin = into + QLatin1Char('/') + kMoveRecordFile + QStringLiteral(".tmp");
        bool other = false;
        for (auto it = folder.files.cbegin(); it != folder.files.cend() && !other; ++it)
            other = it.key().startsWith(into + QLatin1Char('/')) && it.key() != twin;
        if (!other)
            out << into + (folder.files.contains(twin) ? QStringLiteral(" (its copy's twin in it)") : QString());
    }
    return out;
}

/// The open's result for a crash state, with its move journal damaged where
/// damage is one (a rotation through them: each state one of them).
inline Opened OpenDamaged(MemoryFolder& folder, int damage, int state, std::string& what)
{
    if (damage >= 0 && folder.files.contains(kMoveJournalFile)) {
        const int d = (damage + state) % kMoveJournalDamages;
        // (One damaged text of each kind per move: the model reads each once.)
        DamageMoveJournal(folder, d, quint32(d) * 2654435761u + 11);
        what += std::string(", the move journal ") + MoveDamageName(d);
    }
    Opened o = Open(folder, QStringLiteral("/the/set/"));
    if (damage >= 0)
        folder = WithoutKeptMoves(folder);
    return o;
}

/// A choice (putBack: the earlier set) of a folder left Unresolved, cut by a
/// power cut at every step: every crash state is opened, and the open
/// finishes the choice (the folder then that set's finals and nothing else
/// of the save) or, where no step of it is on disk, finds the folder as it
/// lay and offers the same choice again; nothing is lost, and a second open
/// finds nothing more to do. Returns the faults; states counts the states.
inline std::vector<std::string> CutChoice(const MemoryFolder& unresolved, bool putBack, const ModelSet& set,
                                          int& states, int damage = -1)
{
    std::vector<std::string> faults;
    const MoveJournal move = ChoiceMove(unresolved, putBack);
    if (move.groups.isEmpty())
        return faults;
    MemoryFolder lay = unresolved;
    const Opened asLay = Open(lay, QStringLiteral("/the/set/"));
    ForEachCrashState(unresolved, MovePlan(move), [&](MemoryFolder& folder, const std::string& cut, bool ended) {
        ++states;
        std::string what = cut;
        const Opened o = OpenDamaged(folder, damage, states, what);
        RemoveRecordTwins(folder);
        // Carried out whole, the choice is done for good: no open after it
        // finds anything to finish.
        if (ended && (o.result.outcome != CutOffSave::None || !o.message.isEmpty()))
            faults.push_back(what + ": the choice was carried out, but an open after it finds something to do");
        const QStringList gone = GoneFrom(unresolved, folder);
        if (!gone.isEmpty())
            faults.push_back(what + ": the only copy of " + gone.join(QStringLiteral(", ")).toStdString() + " is gone");
        const std::vector<std::string> notChosen = NotExactlyChosen(folder, set, &unresolved);
        if (notChosen.empty()) {
            if (o.result.outcome != CutOffSave::None &&
                o.result.outcome != (putBack ? CutOffSave::Undone : CutOffSave::Finished))
                faults.push_back(what + ": the chosen set is in place, but the open says otherwise");
        } else if (o.result.outcome != CutOffSave::Unresolved || o.message != asLay.message ||
                   !SameFolder(folder, lay)) {
            faults.push_back(what + ": the open neither finishes the choice nor offers it again (" +
                             notChosen.front() + ")");
        }
        // (Offered again, the folder is as it lay: a second open finds it so too.)
        if (!notChosen.empty())
            return;
        const Opened again = Open(folder, QStringLiteral("/the/set/"));
        if (again.result.outcome != CutOffSave::None || !again.message.isEmpty())
            faults.push_back(what + ": a second open finds something to recover");
    });
    return faults;
}

/// The move of what an interrupted save left (before a save writes into a
/// folder left Unresolved), cut by a power cut at every step: every crash
/// state is opened, and the open puts the folder back as it lay (the same
/// said, the same choices offered) or finds the move done whole; nothing is
/// lost either way.
inline std::vector<std::string> CutLeftoversMove(const MemoryFolder& unresolved, int& states, int damage = -1)
{
    std::vector<std::string> faults;
    const QStringList leaving = SaveLeftovers(unresolved.names());
    if (leaving.isEmpty())
        return faults;
    MemoryFolder lay = unresolved;
    const Opened asLay = Open(lay, QStringLiteral("/the/set/"));
    const MoveJournal move = LeftoverMoves(leaving, kModelLeftovers, unresolved.input());
    ForEachCrashState(unresolved, MovePlan(move), [&](MemoryFolder& folder, const std::string& cut, bool) {
        ++states;
        std::string what = cut;
        const bool journalThere = folder.files.contains(kMoveJournalFile);
        const Opened o = OpenDamaged(folder, damage, states, what);
        RemoveRecordTwins(folder);
        const QStringList gone = GoneFrom(unresolved, folder);
        if (!gone.isEmpty())
            faults.push_back(what + ": the only copy of " + gone.join(QStringLiteral(", ")).toStdString() + " is gone");
        bool done = !folder.files.contains(kMoveJournalFile);
        for (const QString& name : leaving)
            done = done && !folder.files.contains(name);
        if (done && !journalThere)
            return; // the move was whole on disk: the save went on from there
        // Every file back under its name with its content, nothing else
        // there: the same decision, the same choices offered.
        if (!SameFolder(folder, lay) || o.result.outcome != asLay.result.outcome || o.message != asLay.message)
            faults.push_back(what + ": the open does not put the folder back as it lay");
    });
    return faults;
}

/// Which of the two sets a folder's decision offers back (none: false).
inline bool OffersASet(const MemoryFolder& folder)
{
    const RecoveryInput in = folder.input();
    const SetChoices choices = DecideSetChoices(in, JournalOf(in));
    return choices.putBack.whole || choices.keepSaved.whole;
}

/// Every content of the set lies somewhere in the folder (in it or in a folder inside it).
inline bool LiesWhole(const MemoryFolder& folder, const ModelSet& set)
{
    if (set.files.empty())
        return false;
    QSet<QByteArray> there;
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
        there.insert(it->content.digest);
    for (auto it = set.folder.files.cbegin(); it != set.folder.files.cend(); ++it)
        if (!there.contains(it->content.digest))
            return false;
    return true;
}

/// A save (of `saved`, its twins `savedTwins`) into a folder left
/// Unresolved, cut at every step from the move of its leftovers on: the
/// move whole, each twin written (and the one being written cut short), its
/// journal's twin in part, and (throughCommit) every crash state of its
/// commit. Each is
/// opened: no content of the folder as it lay is lost; the open either finds
/// the saved set in place (byte for byte, nothing else of a save beside it),
/// or puts the folder back as it lay (the same said, the same offered), and
/// where a set of the earlier save lies whole anywhere (in the folder or its
/// leftovers folder) it is offered back. A second open says the same.
inline std::vector<std::string> CutSaveAfterLeftovers(const MemoryFolder& unresolved, const ModelSet& oldSet,
                                                      const ModelSet& newSet, const ModelSet& saved,
                                                      const FolderFiles& savedTwins, int& states,
                                                      bool throughCommit = true)
{
    std::vector<std::string> faults;
    const QString where = QStringLiteral("/the/set/");
    const QStringList leaving = SaveLeftovers(unresolved.names());
    if (leaving.isEmpty())
        return faults;
    MemoryFolder lay = unresolved;
    const Opened asLay = Open(lay, where);
    const bool offeredAsLay = OffersASet(lay);
    const MoveJournal move = LeftoverMoves(leaving, kModelLeftovers, unresolved.input());
    MemoryFolder writing = unresolved;
    if (!CarryOutRecovery(writing, MovePlan(move))) {
        faults.push_back("the move of leftovers failed");
        return faults;
    }
    auto judge = [&](const MemoryFolder& state, const std::string& what) {
        ++states;
        MemoryFolder folder = state;
        const Opened o = Open(folder, where);
        QStringList gone;
        QSet<QByteArray> kept;
        for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
            kept.insert(it->content.digest);
        for (auto it = unresolved.files.cbegin(); it != unresolved.files.cend(); ++it)
            if (IsSetFile(it.key()) && !kept.contains(it->content.digest))
                gone << it.key();
        if (!gone.isEmpty())
            faults.push_back(what + ": the only copy of " + gone.join(QStringLiteral(", ")).toStdString() + " is gone");
        const bool inPlace = o.result.outcome == CutOffSave::Finished || o.result.outcome == CutOffSave::None;
        if (inPlace && !IsExactly(folder, saved))
            faults.push_back(what + ": the open says the save is in place, but the folder is not byte for byte its set");
        if (!inPlace) {
            // (The same files of the set as it lay: the same choices offered.)
            if (!SameSetFiles(folder, lay) || o.result.outcome != asLay.result.outcome || o.message != asLay.message)
                faults.push_back(what + ": the open does not put the folder back as the earlier save left it");
            else if (!offeredAsLay && (LiesWhole(state, oldSet) || LiesWhole(state, newSet)))
                faults.push_back(what + ": a set lies whole in the folder or its leftovers folder, but none is offered");
        }
        const Opened again = Open(folder, where);
        if (inPlace ? (again.result.outcome != CutOffSave::None || !again.message.isEmpty())
                    : (again.result.outcome != o.result.outcome || again.message != o.message))
            faults.push_back(what + ": a second open says another thing");
    };
    // (A cut while a twin is written leaves the ones before it whole.)
    judge(writing, "the leftovers moved");
    for (const auto& [twin, bytes] : savedTwins) {
        MemoryFolder part = writing;
        part.put(twin, bytes.left(bytes.size() / 2));
        judge(part, twin.toStdString() + " written in part");
        writing.put(twin, bytes);
    }
    judge(writing, "every twin written");
    // Its commit's journal: every final still there set aside, every twin put in place.
    SaveJournal journal;
    for (const QString& name : writing.names())
        if (IsFinal(name))
            journal.asides.push_back({name, AsideName(name, 0x5a5a5a5au), writing.files.value(name).content});
    for (const auto& [twin, bytes] : savedTwins)
        journal.places.push_back({twin, FinalOfTwin(twin), ContentOf(bytes)});
    MemoryFolder tmp = writing;
    tmp.put(kSaveJournalTmpFile, JournalText(journal).left(40));
    judge(tmp, "the save's journal written in part");
    if (!throughCommit)
        return faults;
    RecoveryPlan commit;
    for (const CommitPlan::Step& step : PlanCommit(journal, MoveFiles(move)).steps)
        commit.ops.push_back(step.op);
    ForEachCrashState(writing, commit,
                      [&](MemoryFolder& folder, const std::string& what, bool) { judge(folder, "the commit " + what); });
    return faults;
}

/// Opens the folder, opens it again, saves `saved` into it and opens it
/// once more, and judges each step. oldSet is the set the folder held
/// before the cut-off save (empty for an empty folder), newSet the one it
/// was saving.
inline Judged OpenSaveOpen(MemoryFolder folder, const ModelSet& oldSet, const ModelSet& newSet,
                           const ModelSet& saved)
{
    Judged j;
    const QString where = QStringLiteral("/the/set/");
    auto fault = [&](const std::string& what) { j.faults.push_back(what); };
    const MemoryFolder before = folder;

    const Opened first = Open(folder, where);
    j.outcome = first.result.outcome;
    if (first.result.outcome == CutOffSave::Unresolved)
        JudgeChoices(folder, oldSet, newSet, j);
    const bool finished = first.result.outcome == CutOffSave::Finished;
    const bool undone = first.result.outcome == CutOffSave::Undone;
    if (first.result.outcome == CutOffSave::Failed)
        fault("the recovery failed");
    if (finished && !IsExactly(folder, newSet))
        fault("finished, but the folder is not byte for byte the new set and nothing else");
    if (undone && !IsExactly(folder, oldSet))
        fault("undone, but the folder is not byte for byte the old set and nothing else");
    if (!finished && !undone && !SameSetFiles(folder, before))
        fault("a folder not brought to a set is changed");
    if (first.message.contains(QLatin1String("has now been completed")) != (finished && IsExactly(folder, newSet)))
        fault("the message says \"completed\" of a folder that is not the new set, or the other way round");
    if (first.message.contains(QLatin1String("have been restored")) != (undone && IsExactly(folder, oldSet)))
        fault("the message says \"restored\" of a folder that is not the old set, or the other way round");

    // Opened again (a save begins so): nothing more to do, the same said.
    const MemoryFolder afterFirst = folder;
    const Opened again = Open(folder, where);
    const CutOffSave expectedAgain =
        first.result.outcome == CutOffSave::Unresolved ? CutOffSave::Unresolved : CutOffSave::None;
    // (A journal kept as damaged is no file of a set: a save moves it out, but
    // a folder that holds nothing else of the save is no longer left as it lay.)
    QStringList leftovers = SaveLeftovers(folder.files.keys());
    leftovers.removeIf([](const QString& name) { return IsDamagedJournalName(name); });
    if (again.result.outcome != expectedAgain && !(first.result.outcome == CutOffSave::Unresolved &&
                                                   again.result.outcome == CutOffSave::None &&
                                                   leftovers.isEmpty()))
        fault("the second open does not find the folder as the first left it (outcome " +
              std::to_string(int(again.result.outcome)) + ")");
    if (!SameSetFiles(folder, afterFirst))
        fault("the second open changes the set's files");
    if (again.result.outcome == CutOffSave::Unresolved && again.message != first.message)
        fault("the second open says another thing");

    const MemoryFolder savedOver = folder;
    MemoryFolder beside;
    Save(folder, beside, saved);
    if (!IsExactly(folder, saved))
        fault("after a save the folder is not byte for byte the saved set and nothing else");
    const Opened last = Open(folder, where);
    if (last.result.outcome != CutOffSave::None || !last.message.isEmpty() || !IsExactly(folder, saved))
        fault("the open after a save finds something to recover");

    // Every content whose only copy lay in the folder is still there or
    // beside it, but where the recovery brought the folder to one whole
    // save (or found one) that the save then replaced.
    QSet<QByteArray> kept;
    kept.reserve(4 * int(before.files.size()));
    for (const MemoryFolder* m : {&folder, &beside})
        for (auto it = m->files.cbegin(); it != m->files.cend(); ++it)
            kept.insert(it->content.digest);
    QSet<QByteArray> replaced;
    if ((finished && IsExactly(afterFirst, newSet)) || (undone && IsExactly(afterFirst, oldSet)))
        for (const ModelSet* set : {&oldSet, &newSet})
            for (auto it = set->folder.files.cbegin(); it != set->folder.files.cend(); ++it)
                replaced.insert(it->content.digest);
    if (again.result.outcome == CutOffSave::None)
        for (auto it = savedOver.files.cbegin(); it != savedOver.files.cend(); ++it)
            if (IsFinal(it.key()))
                replaced.insert(it->content.digest);
    QStringList gone;
    for (auto it = before.files.cbegin(); it != before.files.cend(); ++it)
        if (IsSetFile(it.key()) && !kept.contains(it->content.digest) && !replaced.contains(it->content.digest))
            gone << it.key();
    if (!gone.isEmpty()) {
        j.lost = true;
        fault("the only copies of " + gone.join(QStringLiteral(", ")).toStdString() + " are gone");
    }
    return j;
}

} // namespace model
} // namespace qmb::test
