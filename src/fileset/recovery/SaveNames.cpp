// The names a save gives in a set's folder, and how a recovery tells them
// apart: the set's finals, their twins, the hidden names of files set
// aside, the journal's own names and the kept ones.
#include "fileset/recovery/SaveNames.h"

#include "fileset/FileSet.h"
#include "fileset/SetFileIO.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace qmb {

namespace savename {

QString folded(const QString& name)
{
    // Most names are in lower case already: those are kept as they are.
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return name.toCaseFolded();
    return name;
}

/// Every final name a commit may set aside or put in place, case-folded,
/// with its twin's name as the set writes it.
const QHash<QString, QString>& twinOfFinal()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> m;
        for (int n = 0; n <= kMaxFileNo; ++n)
            if (!UsrFileName(n).isEmpty() && !TmpFileName(n).isEmpty())
                m.insert(folded(UsrFileName(n)), TmpFileName(n));
        m.insert(folded(kHeaderFile), kHeaderTmpFile);
        m.insert(folded(kOstrelExportFile), kOstrelExportTmpFile);
        for (const QString& name : {kRAFileNamesFile, kRAFileSizesFile})
            m.insert(folded(name), name + QStringLiteral(".tmp"));
        return m;
    }();
    return names;
}

/// The set's file a hidden name of the commit carries; empty for any other name.
QString asideOriginal(const QString& name)
{
    // "." + the file's own name + "." + eight lowercase hex digits + ".bak"
    const qsizetype n = name.size();
    if (n < 15 || name.at(0) != QLatin1Char('.') || !name.endsWith(QLatin1String(".bak")) ||
        name.at(n - 13) != QLatin1Char('.'))
        return QString();
    for (qsizetype i = n - 12; i < n - 4; ++i) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return QString();
    }
    const QString original = name.mid(1, n - 14);
    return IsSetFinalName(original) ? original : QString();
}

/// A header's name: its final, its twin, or a copy of it set aside.
bool isHeaderName(const QString& name)
{
    return folded(name) == folded(kHeaderFile) || folded(name) == folded(kHeaderTmpFile) ||
           folded(asideOriginal(name)) == folded(kHeaderFile);
}

/// The names of the save's own bookkeeping in the folder.
bool isRecordName(const QString& name)
{
    return name == kSaveJournalFile || name == kSaveJournalTmpFile || name == kUnresolvedSaveFile ||
           name == kUnresolvedSaveFile + QStringLiteral(".tmp") || IsDamagedJournalName(name) ||
           IsMoveJournalName(name);
}

/// A name of the set's files: a final, a twin, a file set aside.
bool isSetName(const QString& name) { return IsSetFinalName(name) || IsSetTwinName(name) || IsSetAsideName(name); }

/// A file a save's commit or its recovery makes, names or keeps.
bool isSaveName(const QString& name) { return isSetName(name) || isRecordName(name); }


/// A plain name inside the folder: no separator, no step up or in place.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\t')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) && !name.contains(QChar(0));
}

/// The kept journals' names in the order they were kept.
int damagedNumber(const QString& name)
{
    const QString rest = name.mid(kDamagedJournalFile.size());
    return rest.isEmpty() ? 1 : rest.toInt();
}

} // namespace savename

bool IsSetFinalName(const QString& name) { return savename::twinOfFinal().contains(savename::folded(name)); }

bool IsSetTwinName(const QString& name)
{
    static const QSet<QString> twins = [] {
        QSet<QString> s;
        for (const QString& twin : savename::twinOfFinal())
            s.insert(savename::folded(twin));
        return s;
    }();
    return twins.contains(savename::folded(name));
}

bool IsSetAsideName(const QString& name) { return !savename::asideOriginal(name).isEmpty(); }

bool IsMoveJournalName(const QString& name)
{
    if (name == kMoveJournalFile || name == kMoveJournalFile + QStringLiteral(".tmp"))
        return true;
    if (!name.startsWith(kKeptMoveJournalFile))
        return false;
    static const QRegularExpression kept(QStringLiteral("^%1([2-9]|[1-9][0-9]{1,5})?$")
                                             .arg(QRegularExpression::escape(kKeptMoveJournalFile)));
    return kept.match(name).hasMatch();
}


bool IsDamagedJournalName(const QString& name)
{
    if (!name.startsWith(kDamagedJournalFile))
        return false;
    static const QRegularExpression kept(QStringLiteral("^%1([2-9]|[1-9][0-9]{1,5})?$")
                                             .arg(QRegularExpression::escape(kDamagedJournalFile)));
    return kept.match(name).hasMatch();
}

QString AsideName(const QString& original, quint32 random)
{
    return QStringLiteral(".%1.%2.bak").arg(original).arg(random, 8, 16, QLatin1Char('0'));
}

} // namespace qmb
