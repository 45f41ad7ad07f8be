/*
 * Converts the CARDDATA table to and from an INI-like text of "[Card=n]" sections, one database
 * row per slot. Reading gathers the whole text into an array of 24 entries and only then inserts
 * the rows, so sections may come in mixed order or be absent. Writing leaves out slots without a
 * card and builds a section apart before adding it. The functions on bytes do the work: the folder
 * functions wrap them with file access, and the registered handlers call them directly.
 */
#include "fileset/files/CardDataFile.h"

#include "core/Cards.h"
#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"

#include <QStringList>
#include <array>
#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{

constexpr int kSlots = 24;
constexpr int kMaxStations = 24;

struct CardEntry {
    QString cardId, partId, description;
    long long numStns = 0;
};

// Accepts ASCII digits only, so signs and blanks are refused. An empty text passes, and callers
// have to handle that case: the section number needs a separate test, while an empty station count
// is taken as 0.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Texts the file leaves empty are stored as empty texts, never as Null.
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

void ExtractItemVal(const QString& line, QString& key, QString& value)
{
    key.clear();
    value.clear();
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq >= 1) {
        key = line.left(eq);
        value = line.mid(eq + 1);
    }
}

bool ReadCardDataFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetQMB_CardData"};
    std::array<CardEntry, kSlots> cards;
    bool answer = true;
    int current = -1;

    const QStringList lines = FromCp1252(data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QString key, value;
        if (line.startsWith(QLatin1Char('['))) {
            // Dropping the current slot before the header is checked keeps the keys below a
            // malformed or unknown header from landing in the previous card's entry.
            current = -1;
            if (line.size() < 2 || !line.endsWith(QLatin1Char(']')))
                continue;
            ExtractItemVal(line.mid(1, line.size() - 2), key, value);
            if (key == QLatin1String("Card") && !value.isEmpty() && allDigits(value)) {
                bool ok = false;
                const int n = value.toInt(&ok);
                if (!ok) {
                    // A section number beyond a 32-bit number: reported, and the section is ignored.
                    ReportError(6, QString(), Ctx().ProgramName, QString::fromUtf8(where.module),
                                QString::fromUtf8(where.procedure));
                    answer = false;
                } else {
                    current = n;
                }
            }
            // "[Version=n]" names the format; it changes nothing.
            continue;
        }
        // Skips keys before the first card section and those of a section numbered 24 or more;
        // neither makes the answer false.
        if (current < 0 || current >= kSlots)
            continue;
        ExtractItemVal(line, key, value);
        CardEntry& card = cards[current];
        if (key == QLatin1String("CardID")) {
            card.cardId = value;
        } else if (key == QLatin1String("PartID")) {
            card.partId = value;
        } else if (key == QLatin1String("Description")) {
            card.description = value;
        } else if (key == QLatin1String("NumStns")) {
            long long n = 0;
            if (allDigits(value)) {
                bool ok = value.isEmpty();
                if (!value.isEmpty())
                    n = value.toLongLong(&ok);
                // A count above 24 fails the answer but is still stored: "30" gives 30 and false.
                // One too long for 64 bits is stored as 0 with false, and an empty one as 0
                // without complaint.
                if (!ok || n > kMaxStations)
                    answer = false;
                if (!ok)
                    n = 0;
            } else {
                answer = false;
            }
            card.numStns = n;
        }
    }

    Work work;
    // All 24 slots get a row, including those the text did not mention. A failed insert does not
    // keep the remaining slots from being tried.
    for (int b = 0; b < kSlots; ++b) {
        const CardEntry& c = cards[b];
        if (!Attempt(where, [&] {
                ConfigDb().run(QStringLiteral("INSERT INTO CARDDATA (Board, CardID, PartID, NumStns, Description) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {b, nonNull(c.cardId), nonNull(c.partId), c.numStns, nonNull(c.description)});
            }))
            answer = false;
    }
    if (!work.commit(where))
        answer = false;
    return answer;
}

bool GetQMB_CardData(const QString& folder)
{
    QByteArray data;
    if (!ReadSetFile(folder, kCardDataFileName, data, {kReadModule, "GetQMB_CardData"}))
        return false;
    return ReadCardDataFile(data);
}

bool WriteCardDataFile(QByteArray& out)
{
    const Where where{kWriteModule, "PutQMB_CardData"};
    QByteArray text;
    const auto line = [&](const QString& s) { text += ToCp1252(s) + "\r\n"; };
    line(QStringLiteral("[Version=0]"));

    bool ok = true;
    QString noneLetter;
    // The letter of card type 0 marks a slot as unoccupied. If the lookup fails, noneLetter stays
    // empty and only rows with an empty CardID are skipped below.
    if (!Attempt(where, [&] { noneLetter = CardCatalog().GetLetterFromType(0); }))
        ok = false;
    std::vector<QVariantList> rows;
    Work work;
    if (!Attempt(where, [&] {
            rows = RowValues(QStringLiteral("SELECT Board, CardID, PartID, NumStns, Description FROM CARDDATA "
                                            "ORDER BY Board"));
        }))
        ok = false;
    // With no rows, whether the table is empty or the query failed, out still receives the version
    // line, but the answer is false.
    if (rows.empty()) {
        out = text;
        return false;
    }
    for (const QVariantList& row : rows) {
        // Build the section first, so a bad row leaves no half section behind.
        QByteArray section;
        const bool rowOk = Attempt(where, [&] {
            if (row.at(1).isNull())
                throw FieldRangeError("Invalid use of Null: CardID");
            const QString cardId = row.at(1).toString();
            // Leaving the lambda here counts as success with an empty section, so an unoccupied
            // slot adds nothing and does not spoil the answer.
            if (cardId.isEmpty() || cardId.compare(noneLetter, Qt::CaseInsensitive) == 0)
                return;
            const long long board = Number(row.at(0), "Board");
            const long long stations = Number(row.at(3), "NumStns");
            for (const QString& s :
                 {QStringLiteral("[Card=%1]").arg(board), QStringLiteral("CardID=") + cardId,
                  QStringLiteral("PartID=") + Text(row.at(2)), QStringLiteral("NumStns=%1").arg(stations),
                  QStringLiteral("Description=") + Text(row.at(4))})
                section += ToCp1252(s) + "\r\n";
        });
        if (rowOk)
            text += section;
        else
            ok = false;
    }
    out = text;
    return ok;
}

bool PutQMB_CardData(const QString& folder, int sysType, Single version)
{
    if (!FileIsUsed(kCardDataFileNo, sysType, version))
        return true;
    QByteArray bytes;
    const bool ok = WriteCardDataFile(bytes);
    // WriteTwin stands before && so that the bytes are written even when a row failed; the answer
    // is then false all the same.
    return WriteTwin(folder, kCardDataFileName, bytes, {kWriteModule, "PutQMB_CardData"}) && ok;
}

void RegisterCardDataFiles()
{
    FileHandler h;
    h.fileNo = kCardDataFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadCardDataFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext&) { return WriteCardDataFile(out); };
    h.defaults = [](const FileReadContext&) { DefaultCardData(Ctx().config.SlotLetters); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
