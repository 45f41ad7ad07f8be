/*
 * Puts the printed report together and offers its sections some common lookups. CreatePrintFile
 * fills the header values in the context, then runs the section printers in a fixed order on one
 * writer, which they share through a ReportRun. The lookups turn phrase numbers, table indexes and
 * point numbers into texts, durations or flags, and answer with an empty, zero or false value
 * where nothing matches.
 */
#include "report/Report.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "fileset/FileCatalog.h"

#include <QFile>
#include <QIODevice>
#include <QSqlRecord>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPrint";
}

void ReportRun::PrintHeader()
{
    Attempt({kModule, "PrintHeader"}, [&] {
        // On systems that show no system ID the line begins with the date.
        if (SysShowsSystemID(ctx.sysType, ctx.version))
            w.text(ctx.hdrSystemID).blanks(2);
        w.text(ctx.hdrDate).blanks(2).text(ctx.hdrTime).blanks(2).text(ctx.fileSetRevision);
        w.endLine();
        w.crlf().crlf();
    });
}

void SetHeaderInfo(ReportContext& ctx, const QString& currFilePath)
{
    const Where where{kModule, "SetHeaderInfo"};
    // Defaults come first, so the early exits below leave eight zeros and the current time in the
    // header.
    ctx.hdrSystemID = QStringLiteral("00000000");
    // A clock set in the context replaces the system time.
    const QDateTime now = ctx.clock ? ctx.clock() : QDateTime::currentDateTime();
    ctx.hdrDate = now.toString(QStringLiteral("MM/dd/yy"));
    ctx.hdrTime = now.toString(QStringLiteral("HH:mm:ss"));
    if (currFilePath.isEmpty()) {
        Attempt(where, [&] {
            const QVariant id = ConfigDb().scalar(QStringLiteral("SELECT SystemID FROM MISC ORDER BY rowid LIMIT 1"));
            // Thrown so that Attempt deals with a missing ID as an error; the zeros set above
            // remain.
            if (id.isNull())
                throw std::runtime_error("MISC holds no system ID");
            ctx.hdrSystemID = id.toString();
        });
        return;
    }
    const QString path = FindSetFile(currFilePath, QStringLiteral("QMB_FILE.DAT"));
    // Without a header file the defaults stand and no error is reported.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(53, QStringLiteral("The header file could not be read."), Ctx().ProgramName, kModule,
                    "SetHeaderInfo");
        return;
    }
    // A read past the end keeps the last line read.
    QString line;
    QString* fields[3] = {&ctx.hdrSystemID, &ctx.hdrDate, &ctx.hdrTime};
    for (QString* field : fields) {
        // With a file of two lines, the time field gets the second line again and error 62 is
        // reported; an empty file leaves all three fields empty in place of the defaults.
        if (file.atEnd()) {
            ReportError(62, QStringLiteral("Input past end of file"), Ctx().ProgramName, kModule, "SetHeaderInfo");
        } else {
            QByteArray raw = file.readLine();
            while (raw.endsWith('\n') || raw.endsWith('\r'))
                raw.chop(1);
            line = FromCp1252(raw);
        }
        *field = line.trimmed();
    }
}

bool CreatePrintFile(QIODevice& device, ReportContext& ctx, const ReportSelection& sel)
{
    // Must come before the sections, because PrintHeader takes its values from the context.
    SetHeaderInfo(ctx, sel.currFilePath);
    ReportWriter w(&device, ctx.locale);
    ReportRun r{w, ctx, sel};
    const Where where{kModule, "CreatePrintFile"};
    for (auto section : {PrintConfig, PrintLinks, PrintFeatures, PrintSpecialLists, PrintDialPlan, PrintOstrel,
                         PrintBoards, PrintSchedules})
        Attempt(where, [&] { section(r); });
    // Tells only whether the writer failed; an error caught in a section does not by itself make
    // this false.
    return !w.failed();
}

void PrintFeatures(ReportRun& r)
{
    if (!r.sel.system.checked)
        return;
    // Each writer is attempted separately, so one that fails does not end the section.
    for (FeatureWriter writer : FeatureWriters())
        Attempt({kModule, "PrintFeatures"}, [&] { writer(r); });
}

QString PhraseDesc(int phrase)
{
    QVariant v;
    // The number picks the table: 24 to 127 is looked up in VOICECHIP, 128 to 227 in RAFILES. Any
    // other number runs no query and gives an empty text.
    if (phrase >= 24 && phrase <= 127)
        v = ConfigDb().scalar(QStringLiteral("SELECT PhraseDesc FROM VOICECHIP WHERE PhraseID=?"), {phrase});
    else if (phrase >= 128 && phrase <= 227)
        v = ConfigDb().scalar(QStringLiteral("SELECT FileDesc FROM RAFILES WHERE FileID=?"), {phrase});
    return v.isNull() ? QString() : v.toString();
}

int PhraseDur(int phrase)
{
    // Asks VOICECHIP alone, so a number found only in RAFILES has duration 0.
    const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT PhraseDur FROM VOICECHIP WHERE PhraseID=?"), {phrase});
    return v.isNull() ? 0 : v.toInt();
}

std::vector<QString> AllPhraseDescs(int sysType, Single version)
{
    // The phrase number is the index, hence 228 entries for a highest number of 227; entries 0 to
    // 23 stay empty. Unlike PhraseDesc, this reads a table only when the system type and version
    // support it.
    std::vector<QString> descs(228);
    if (SysAllowsVCIPhrases(sysType, version))
        ConfigDb().forEach(QStringLiteral("SELECT PhraseID, PhraseDesc FROM VOICECHIP ORDER BY PhraseID"), {},
                           [&](const QSqlQuery& q) {
                               const int id = q.value(0).toInt();
                               // Also keeps a row with a number outside the range from writing
                               // past the vector.
                               if (id >= 24 && id <= 127)
                                   descs[std::size_t(id)] = q.value(1).toString();
                           });
    if (SysHasVoiceRAFiles(sysType, version))
        ConfigDb().forEach(QStringLiteral("SELECT FileID, FileDesc FROM RAFILES ORDER BY FileID"), {},
                           [&](const QSqlQuery& q) {
                               const int id = q.value(0).toInt();
                               if (id >= 128 && id <= 227)
                                   descs[std::size_t(id)] = q.value(1).toString();
                           });
    return descs;
}

QString NameAt(const std::array<QString, 13>& table, int index)
{
    // An index outside the table, negative ones included, gives an empty name.
    return index >= 0 && index < int(table.size()) ? table[std::size_t(index)] : QString();
}

QString NameAt(const std::array<QString, 50>& table, int index)
{
    return index >= 0 && index < int(table.size()) ? table[std::size_t(index)] : QString();
}

bool PointInBits(int byte1, int byte2, int byte3, int point)
{
    if (point < 1 || point > 24)
        return false;
    // Points count from 1, eight to a byte, lowest bit first. Point 10 lies in byte2: (10 - 1) % 8
    // is 1, so the mask is 2.
    const int byte = point <= 8 ? byte1 : point <= 16 ? byte2 : byte3;
    return (byte & (1 << ((point - 1) % 8))) != 0;
}

} // namespace qmb
