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
#include "fileset/SaveJournal.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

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
/// are kept once, to change them.
class MemoryFolder : public RecoveryFolder {
public:
    QMap<QString, FolderEntry> files;
    QHash<QString, QByteArray> texts;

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
        in.files = files;
        in.journalText = texts.value(kSaveJournalFile);
        in.recordText = texts.value(kUnresolvedSaveFile);
        return in;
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
    bool write(const QString& name, const QByteArray& bytes) override
    {
        put(name, bytes);
        return true;
    }

    static JournalContent contentOf(const QByteArray& bytes)
    {
        const JournalContent c = ContentOf(bytes);
        store().insert(c.digest, bytes);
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

/// An open (or the recovery a save begins with) of the folder: the
/// program's decision and executor, and the message the user is shown.
struct Opened {
    CutOffSaveResult result;
    QString message;
};

inline Opened Open(MemoryFolder& folder, const QString& where)
{
    const RecoveryInput in = folder.input();
    // Each journal is read once (the model meets each many times).
    static QHash<QByteArray, std::optional<SaveJournal>> read;
    const SaveJournal* journal = nullptr;
    if (in.files.contains(kSaveJournalFile)) {
        auto it = read.find(in.journalText);
        if (it == read.end()) {
            SaveJournal j;
            it = read.insert(in.journalText, ReadJournal(in, j) ? std::optional<SaveJournal>(j) : std::nullopt);
        }
        journal = it->has_value() ? &**it : nullptr;
    }
    const RecoveryPlan plan = DecideRecovery(in, journal);
    Opened o;
    o.result = plan.result;
    if (!CarryOutRecovery(folder, plan)) {
        o.result = CutOffSaveResult();
        o.result.outcome = CutOffSave::Failed;
    }
    o.message = CutOffSaveMessage(o.result, where);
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

/// A choice carried out in memory: the files it moves out go into `beside`
/// (a name taken there gets a number, as on disk); a rename never replaces.
class MemoryChoice : public SetChoiceFolder {
public:
    explicit MemoryChoice(MemoryFolder& folder) : folder_(folder) {}
    MemoryFolder beside;
    bool moveOut(const QString& name, const QString& to) override
    {
        if (!folder_.files.contains(name))
            return false;
        QString target = to;
        for (int n = 2; beside.files.contains(target); ++n)
            target = to + QLatin1Char('.') + QString::number(n);
        beside.files.insert(target, folder_.files.take(name));
        if (folder_.texts.contains(name))
            beside.texts.insert(target, folder_.texts.take(name));
        return true;
    }
    bool rename(const QString& from, const QString& to) override
    {
        return folder_.files.contains(from) && !folder_.files.contains(to) && folder_.rename(from, to);
    }
    bool sync() override { return true; }

private:
    MemoryFolder& folder_;
};

/// Each choice a folder left Unresolved offers, carried out: the folder then
/// holds that set's files only, each under its own name with its own content
/// (no file of the other set among them), nothing else of the save but in
/// the folder beside it, every content that lay there still there or beside
/// it, and a later open finds nothing to recover.
inline void JudgeChoices(const MemoryFolder& unresolved, const ModelSet& oldSet, const ModelSet& newSet, Judged& j)
{
    const RecoveryInput in = unresolved.input();
    SaveJournal journal;
    const SetChoices choices = DecideSetChoices(in, ReadJournal(in, journal) ? &journal : nullptr);
    for (const bool putBack : {true, false}) {
        const SetChoicePlan& plan = putBack ? choices.putBack : choices.keepSaved;
        if (!plan.whole)
            continue;
        (putBack ? j.putBackOffered : j.keepOffered) = true;
        const std::string which = putBack ? "\"" + kPutBackEarlierSet.toStdString() + "\": "
                                          : "\"" + kKeepSavedSet.toStdString() + "\": ";
        const ModelSet& set = putBack ? oldSet : newSet;
        MemoryFolder folder = unresolved;
        MemoryChoice choice(folder);
        if (!CarryOutSetChoice(choice, plan)) {
            j.faults.push_back(which + "a step failed (a rename over a file, or a file that is not there)");
            continue;
        }
        for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it) {
            if (!IsFinal(it.key()))
                j.faults.push_back(which + it.key().toStdString() + " is left beside the set");
            else if (!set.folder.files.contains(it.key()) || !(set.folder.files.value(it.key()).content == it->content))
                j.faults.push_back(which + it.key().toStdString() + " is not that set's: a mixed set");
        }
        QSet<QByteArray> kept;
        for (const MemoryFolder* m : {&folder, &choice.beside})
            for (auto it = m->files.cbegin(); it != m->files.cend(); ++it)
                kept.insert(it->content.digest);
        for (auto it = unresolved.files.cbegin(); it != unresolved.files.cend(); ++it)
            if (!kept.contains(it->content.digest))
                j.faults.push_back(which + "the only copy of " + it.key().toStdString() + " is gone");
        const Opened later = Open(folder, QStringLiteral("/the/set/"));
        if (later.result.outcome != CutOffSave::None || !later.message.isEmpty())
            j.faults.push_back(which + "a later open finds something to recover");
    }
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
