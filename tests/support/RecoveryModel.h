#pragma once
// The recovery of a cut-off save as a model, shared by its test and its fuzz
// target: two sets whose every file holds bytes of its own (so that each
// content is found wherever it lies), what can happen to a stopped commit's
// journal, the files a hand may delete, and the judgement of the folder once
// opened: every content whose only copy lay in the folder is still there,
// or the folder holds one whole set. Header only, without the test library:
// the fuzz targets link neither it nor GoogleTest.
#include "core/Version.h"
#include "fileset/FileCatalog.h"
#include "fileset/SaveJournal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>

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
/// number>", the header SetHeader's.
inline FolderFiles SetFiles(Single version, const QByteArray& tag, bool twins = false)
{
    FolderFiles f;
    for (int n = 1; n <= kMaxFileNo; ++n)
        if (FileIsUsed(n, 4, version))
            f[twins ? TmpFileName(n) : UsrFileName(n)] = tag + ' ' + QByteArray::number(n);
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

/// Every file of the folder (a path ending in '/') as it lies now.
inline FolderFiles Snapshot(const QString& folder)
{
    FolderFiles files;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(folder + e);
        files[e] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("(unreadable)");
    }
    return files;
}

/// Writes the bytes as a new file: a copy linked to the same bytes elsewhere
/// is never written into.
inline bool PutNew(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size();
}

/// Does that to the folder's journal (where it has one); seed picks the bit
/// flipped and the garbage's bytes. False when the folder could not be changed.
inline bool SetJournal(const QString& folder, JournalState state, quint32 seed)
{
    const QString path = folder + kSaveJournalFile;
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = f.readAll();
    f.close();
    switch (state) {
    case JournalState::Kept:
        return true;
    case JournalState::CutShort:
        return PutNew(path, text.left(qsizetype(seed % quint32(text.size()))));
    case JournalState::BitFlipped: {
        const qsizetype at = qsizetype(seed % quint32(text.size()));
        text[at] = char(text[at] ^ (1 << (seed / 7 % 8)));
        return PutNew(path, text);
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
        return PutNew(path, garbage);
    }
    case JournalState::Removed:
        return QFile::remove(path);
    }
    return false;
}

inline bool IsTwin(const QString& name)
{
    return name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive) && !name.startsWith(QLatin1String("qmb_save"));
}

inline bool IsSetAside(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".bak"));
}

/// The files a hand may delete: every twin and every file set aside.
inline QStringList Deletable(const FolderFiles& files)
{
    QStringList names;
    for (const auto& [name, bytes] : files)
        if (IsTwin(name) || IsSetAside(name))
            names << name;
    return names;
}

/// A file the set cannot be opened without: the header, and every numbered
/// file but the optional ones.
inline bool IsRequired(const QString& name)
{
    if (name == kHeaderFile)
        return true;
    for (int n = 0; n <= kMaxFileNo; ++n)
        if (!UsrFileName(n).isEmpty() && name == UsrFileName(n))
            return FileIsRequired(n);
    return false;
}

/// The folder holds one whole set: every set file in it (by the sets' own
/// names) is of one save, the old one (where there was one) or the new one,
/// and every file of that save that the set requires lies there.
inline bool OneWholeSet(const FolderFiles& files, const FolderFiles& oldSet, const FolderFiles& newSet)
{
    FolderFiles finals;
    for (const auto& [name, bytes] : files)
        if (oldSet.count(name) || newSet.count(name))
            finals[name] = bytes;
    auto of = [&](const FolderFiles& set) {
        if (set.empty())
            return false;
        for (const auto& [name, bytes] : finals)
            if (!set.count(name) || set.at(name) != bytes)
                return false;
        for (const auto& [name, bytes] : set)
            if (IsRequired(name) && !finals.count(name))
                return false;
        return true;
    };
    return of(oldSet) || of(newSet);
}

/// Empty where nothing is lost; else the names of the contents whose only
/// copy lay in the folder before and is gone after, the folder not one whole set.
inline QString Lost(const FolderFiles& before, const FolderFiles& after, const FolderFiles& oldSet,
                    const FolderFiles& newSet)
{
    if (OneWholeSet(after, oldSet, newSet))
        return QString();
    auto holds = [](const FolderFiles& files, const QByteArray& bytes) {
        for (const auto& [name, b] : files)
            if (b == bytes)
                return true;
        return false;
    };
    QStringList gone;
    for (const FolderFiles* set : {&oldSet, &newSet})
        for (const auto& [name, bytes] : *set)
            if (holds(before, bytes) && !holds(after, bytes))
                gone << (set == &oldSet ? QStringLiteral("old ") : QStringLiteral("new ")) + name;
    return gone.join(QStringLiteral(", "));
}

} // namespace model
} // namespace qmb::test
