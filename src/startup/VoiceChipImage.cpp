/*
 * Loads the phrase directory of a voice-chip image into the configuration database and answers
 * questions about phrases from there. LoadVChipFile checks the file and reads the whole directory
 * before it touches the table, then decodes each entry with littleEndian and hundredths. The
 * lookups read the rows it stored, and RAFILES for recorded announcements. The functions share no
 * state but the database behind ConfigDb. Loading does not clear durations in events and tones;
 * FixVChipDurations is a separate call.
 */
#include "startup/VoiceChipImage.h"

#include "core/Capabilities.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Paths.h"
#include "core/RowChecks.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QFile>
#include <QFileInfo>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modVoiceChip";
// This is the 8 bytes before the directory plus 2,097,152 bytes from there on.
constexpr qint64 kVersion1Size = 2097160;
// The directory holds 128 entries of 8 bytes (1024), then 128 names of 16 bytes (2048).
constexpr int kDirectorySize = 3072;
constexpr int kSamplesPerSecond = 8000;
constexpr int kFirstChipPhrase = 24;
constexpr int kLastChipPhrase = 127;

quint32 littleEndian(const QByteArray& b, int at, int bytes)
{
    // Starts at the highest byte and shifts it up: the bytes 28 FA 00 (hex) give 0x00FA28, or
    // 64,040. Positions past the end count as 0.
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(at + i < b.size() ? b.at(at + i) : 0);
    return v;
}

/// A phrase's length in hundredths of a second, halfway values to the even
/// neighbour. Worked on whole numbers: a binary fraction of the seconds would
/// put values such as 64,040 samples (8.005 s) a hair above the halfway mark.
quint64 hundredths(quint32 samples)
{
    // With 80 samples to a hundredth, 64,040 samples are 800 rest 40, a tie that stays at the even
    // 800; 64,120 are 801 rest 40 and go up to 802.
    constexpr quint32 perHundredth = kSamplesPerSecond / 100;
    const quint64 whole = samples / perHundredth;
    const quint32 rest = samples % perHundredth;
    if (rest * 2 > perHundredth || (rest * 2 == perHundredth && whole % 2 == 1))
        return whole + 1;
    return whole;
}

} // namespace

QString DefVoiceFilePath()
{
    const QString name = SysDefVoiceFileName(Ctx().build.ToolSysType);
    // An empty name stays empty and is not handed to InstallFile, so the caller can tell that
    // there is no image.
    return name.isEmpty() ? QString() : InstallFile(name);
}

int LoadVChipFile(const QString& path, bool useExtendedDurations)
{
    const Where where{kModule, "LoadVChipFile"};
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return kVChipMissing;
    if (path.right(4).toUpper() != QLatin1String(".VCI"))
        return kVChipNotVci;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(53, path + QStringLiteral(": ") + file.errorString(), Ctx().ProgramName, where.module,
                    where.procedure);
        return kVChipFailed;
    }
    const qint64 size = file.size();
    // Twelve bytes is the longer header, that of version 2; both versions are read this far before
    // the version is known.
    if (size < 12)
        return kVChipBadLength;
    const QByteArray header = file.read(12);
    if (header.size() != 12)
        return kVChipFailed;
    const int version = quint8(header.at(0));
    if (version != 1 && version != 2)
        return kVChipBadVersion;
    qint64 dirOffset = 8;
    if (version == 1) {
        if (size != kVersion1Size)
            return kVChipBadLength;
    } else {
        // The body length stands in bytes 8 to 11. It is widened to 64 bits so that adding 12
        // cannot wrap around.
        const qint64 body = qint64(littleEndian(header, 8, 4));
        // The body must hold at least the directory: a shorter one has no
        // phrase list to read.
        if (size != body + 12 || body < kDirectorySize)
            return kVChipBadLength;
        dirOffset = 12;
    }
    // Twelve bytes are already read, so for version 1 this steps back to 8, where its directory
    // begins.
    if (!file.seek(dirOffset))
        return kVChipFailed;
    const QByteArray dir = file.read(kDirectorySize);
    file.close();
    if (dir.size() != kDirectorySize)
        return kVChipFailed;

    Db db = ConfigDb();
    const bool ok = Attempt(where, [&] {
        // The delete and all inserts share one transaction, so a failure at a late phrase does not
        // leave a partly filled table.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM VoiceChip"));
        for (int p = 24; p <= 127; ++p) {
            QByteArray raw;
            for (int i = 0; i < 16; ++i) {
                // Phrase 24 has its name at 1408; the last byte of phrase 127 is at 3071, the end
                // of the directory.
                const int at = 1024 + 16 * p + i;
                const char c = at < dir.size() ? dir.at(at) : '\0';
                if (c == '\0')
                    break;
                raw.append(c);
            }
            // Trimming comes before the cut, so the spaces it removes do not use up the 15
            // characters.
            const QString desc = TrimSpaces(FromCp1252(raw)).left(15);
            // The sample count is 3 bytes at offset 3 of the entry in version 1, and 4 bytes at
            // offset 4 in version 2.
            const quint32 samples = version == 1 ? littleEndian(dir, 8 * p + 3, 3) : littleEndian(dir, 8 * p + 4, 4);
            const quint64 cents = hundredths(samples);
            const double realDur = double(cents) / 100.0;
            // Whole seconds, rounded up from the two-decimal length.
            qint64 dur = qint64((cents + 99) / 100);
            // Only PhraseDur is capped; RealDur keeps the full length. In version 1, 2,040,000
            // samples store 254 and 255.0.
            const qint64 cap = (version == 1 || !useExtendedDurations) ? 254 : 4194;
            if (dur > cap)
                dur = cap;
            // A phrase without samples still gets its row, with length 0, and an empty description
            // is stored as NULL.
            db.exec(
                QStringLiteral("INSERT INTO VoiceChip (PhraseID, PhraseDesc, PhraseDur, RealDur) VALUES (?, ?, ?, ?)"),
                {p, desc.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(desc), dur, realDur});
        }
        tx.commit();
    });
    return ok ? kVChipLoaded : kVChipFailed;
}

bool FixVChipDurations(std::int16_t systemType)
{
    if (!SysHasVoice(systemType))
        return false;
    const Where where{kModule, "FixVChipDurations"};
    const Db db = ConfigDb();
    bool changed = false;
    // Each statement runs only where a row may need it.
    const auto chipPhrase = [](sqlite3_int64 t) { return t >= kFirstChipPhrase && t <= kLastChipPhrase; };
    // The table is read first so that no UPDATE runs when no row would change. The two tables are
    // handled apart: a failed update of EVENTS does not keep DEFTONES from being tried.
    if (!NoRowMeets("SELECT EEvent FROM EVENTS WHERE (EDuration <> 0)",
                    [&](sqlite3_stmt* row) { return Compared(row, 0, chipPhrase); }))
        Attempt(where, [&] {
            if (db.execCount(QStringLiteral("UPDATE EVENTS SET EDuration=0 WHERE (EDuration <> 0) AND (EEvent >= ?) "
                                            "AND (EEvent <= ?)"),
                             {kFirstChipPhrase, kLastChipPhrase}) > 0)
                changed = true;
        });
    if (NoRowMeets("SELECT Duration, Tone FROM DEFTONES",
                   [&](sqlite3_stmt* row) { return BothOf(Differs(row, 0, 0), Compared(row, 1, chipPhrase)); }))
        return changed;
    Attempt(where, [&] {
        if (db.execCount(QStringLiteral("UPDATE DEFTONES SET Duration=0 WHERE (Duration <> 0) AND (Tone >= ?) "
                                        "AND (Tone <= ?)"),
                         {kFirstChipPhrase, kLastChipPhrase}) > 0)
            changed = true;
    });
    return changed;
}

bool GetAllPhraseInfo(std::int16_t systemType, Single cpuVersion, PhraseCatalog& phrases)
{
    const Where where{kModule, "GetAllPhraseInfo"};
    // The reset comes first so that entries of an earlier configuration do not survive.
    phrases.fill(PhraseInfo{});
    bool ok = true;
    const Db db = ConfigDb();
    if (SysAllowsVCIPhrases(systemType, cpuVersion))
        ok = Attempt(
                 where,
                 [&] {
                     db.forEach(
                         QStringLiteral("SELECT PhraseID, PhraseDesc, PhraseDur FROM VOICECHIP ORDER BY PhraseID"), {},
                         [&](const QSqlQuery& q) {
                             const std::int32_t id = std::int32_t(q.value(0).toLongLong());
                             // The id becomes an array index, so rows outside the phrase range are
                             // skipped rather than written past the end.
                             if (!IsVoicePhrase(id) || id > kMaxPhrase)
                                 return;
                             phrases[size_t(id)] = {id, q.value(1).toString(), std::int32_t(q.value(2).toLongLong())};
                         });
                 }) &&
             ok;
    // Attempt stands before "&& ok", so this step runs even after the first one failed, and the
    // earlier failure is still remembered.
    if (SysHasVoiceRAFiles(systemType, cpuVersion))
        ok = Attempt(where,
                     [&] {
                         db.forEach(QStringLiteral("SELECT FileID, FileDesc, FileSize FROM RAFILES ORDER BY FileID"),
                                    {}, [&](const QSqlQuery& q) {
                                        const std::int32_t id = std::int32_t(q.value(0).toLongLong());
                                        if (!IsRAPhrase(id) || id > kMaxPhrase)
                                            return;
                                        // RAFILES stores a size in bytes, so the length is worked
                                        // out here instead of read.
                                        phrases[size_t(id)] = {id, q.value(1).toString(),
                                                               RawAudioSeconds(std::int32_t(q.value(2).toLongLong()))};
                                    });
                     }) &&
             ok;
    return ok;
}

QString GetVChipPhraseDesc(std::int32_t phrase)
{
    QString desc;
    QString sql;
    if (IsVoicePhrase(phrase))
        sql = QStringLiteral("SELECT PhraseDesc FROM VOICECHIP WHERE PhraseID=?");
    else if (IsRAPhrase(phrase))
        sql = QStringLiteral("SELECT FileDesc FROM RAFILES WHERE FileID=?");
    else
        return desc;
    // A failed read leaves the description empty, which the caller cannot tell from a phrase that
    // has none.
    Attempt({kModule, "GetVChipPhraseDesc"}, [&] { desc = ConfigDb().scalar(sql, {phrase}).toString(); });
    return desc;
}

std::int32_t GetVChipPhraseDur(std::int32_t phrase)
{
    std::int32_t dur = 0;
    // Only VOICECHIP is asked; lengths of recorded announcements come from GetAllPhraseInfo. A
    // failed read answers 0.
    Attempt({kModule, "GetVChipPhraseDur"}, [&] {
        dur = std::int32_t(ConfigDb()
                               .scalar(QStringLiteral("SELECT PhraseDur FROM VOICECHIP WHERE PhraseID=?"), {phrase})
                               .toLongLong());
    });
    return dur;
}

std::int32_t RawAudioSeconds(std::int32_t byteCount)
{
    if (byteCount < 1)
        return 0;
    std::int32_t seconds = byteCount / kSamplesPerSecond;
    // 12,000 bytes are 1 second rest 4,000 and round up to 2; 11,999 stay at 1. Below 4,000 bytes
    // the result is 0, which the return raises to 1.
    if (byteCount % kSamplesPerSecond >= kSamplesPerSecond / 2)
        ++seconds;
    return seconds == 0 ? 1 : seconds;
}

} // namespace qmb
