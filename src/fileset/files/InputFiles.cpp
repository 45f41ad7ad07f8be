#include "fileset/files/InputFiles.h"

#include "core/Capabilities.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"

#include <array>
#include <stdexcept>

namespace qmb {

using namespace files;

namespace {

constexpr int kInputFileNo = 28;
constexpr int kExtInputFileNo = 38;

// Both files list the card positions in the same order: ascending slot,
// ties by card number, so the unused positions (slot 0) come first.
struct Position {
    QVariant cardNo, cardSlot, relay;
};

std::vector<Position> positionsInFileOrder(FieldWriter& w, const Where& where)
{
    std::vector<QVariantList> rows;
    Attempt(where, [&] {
        rows = FetchRows(QStringLiteral("SELECT CardNo, CardSlot, Relay FROM INPUTCARDINFO "
                                        "ORDER BY CardSlot, CardNo LIMIT ?"),
                         {kInputCardPositions});
    });
    std::vector<Position> out;
    for (const QVariantList& r : rows)
        out.push_back({r.value(0), r.value(1), r.value(2)});
    if (int(out.size()) < kInputCardPositions) {
        w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (INPUTCARDINFO has %1 rows)").arg(out.size()));
        // Missing positions are written as unused, so the file keeps its layout.
        while (int(out.size()) < kInputCardPositions)
            out.push_back({QVariant(0), QVariant(0), QVariant(0)});
    }
    return out;
}

// Writes the 72 entries of one card position from three columns of its
// INPUTCARDS rows; a position without a card is written as zeros.
void putCardEntries(FieldWriter& w, const Position& pos, const char* const columns[3], const Where& where)
{
    long long slot = 0;
    long long cardNo = 0;
    if (!w.number(pos.cardSlot, "CardSlot", slot) || slot == 0 || !w.number(pos.cardNo, "CardNo", cardNo)) {
        w.zeros(3 * kInputsPerCard);
        return;
    }
    const long long first = (cardNo - 1) * kInputsPerCard + 1;
    std::vector<QVariantList> rows;
    Attempt(where, [&] {
        rows = FetchRows(QStringLiteral("SELECT %1, %2, %3 FROM INPUTCARDS WHERE InputCardsId BETWEEN ? AND ? "
                                        "ORDER BY InputCardsId")
                             .arg(QLatin1String(columns[0]), QLatin1String(columns[1]), QLatin1String(columns[2])),
                         {first, first + kInputsPerCard - 1});
    });
    for (int i = 0; i < kInputsPerCard; ++i) {
        if (i >= int(rows.size())) {
            w.fail(kErrNoCurrentRecord,
                   QStringLiteral("No current record (INPUTCARDS of card %1 has %2 rows)").arg(cardNo).arg(rows.size()));
            w.zeros(3 * (kInputsPerCard - i));
            break;
        }
        for (int c = 0; c < 3; ++c)
            w.byte(rows[i].value(c), columns[c]);
    }
}

const char* const kInputColumns[3] = {"Byte1", "Byte2", "Byte3"};
const char* const kExtColumns[3] = {"ExtByte1", "ExtByte2", "ExtByte3"};

} // namespace

namespace {

/// The three bytes of each input, in INPUTCARDS order.
using InputBytes = std::array<std::array<int, 3>, kInputEntries>;

const Where kInputsRead{kReadModule, "GetQMB_Inputs"};

/// The inputs' file's rows, held back for the extended inputs' file of the
/// same reading step.
struct HeldInputRows {
    bool held = false;
    InputBytes bytes{};
};

HeldInputRows& heldRows()
{
    static HeldInputRows rows;
    return rows;
}

/// Adds the INPUTCARDS rows, each with its extension bytes (0 without ext).
void addInputRows(const InputBytes& bytes, const InputBytes* ext)
{
    const QString sql = QStringLiteral("INSERT INTO INPUTCARDS (Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
    const Db db = ConfigDb();
    for (int j = 0; j < kInputEntries; ++j) {
        const std::array<int, 3>& b = bytes[std::size_t(j)];
        static constexpr std::array<int, 3> kNone{0, 0, 0};
        const std::array<int, 3>& e = ext ? (*ext)[std::size_t(j)] : kNone;
        Attempt(kInputsRead, [&] { db.run(sql, {b[0], b[1], b[2], e[0], e[1], e[2]}); });
    }
}

/// Writes the rows still held back, their extension bytes 0.
void addHeldRows()
{
    HeldInputRows& held = heldRows();
    if (!held.held)
        return;
    held.held = false;
    WorkTransaction tx(kInputsRead);
    addInputRows(held.bytes, nullptr);
    tx.commit();
}

} // namespace

bool ReadInputFile(const QByteArray& data, bool holdForExt)
{
    const Where where = kInputsRead;
    ByteReader in(data);
    in.byte(); // version byte: not looked at
    WorkTransaction tx(where);
    addHeldRows(); // rows of an earlier file that no extended file took
    int cardSlots[kInputCardPositions];
    for (int& s : cardSlots)
        s = in.byte();
    HeldInputRows& held = heldRows();
    for (std::array<int, 3>& b : held.bytes)
        for (int& v : b)
            v = in.byte();
    if (holdForExt)
        held.held = true;
    else
        addInputRows(held.bytes, nullptr);
    int relays[kInputCardPositions];
    for (int& r : relays)
        r = in.byte();
    const QString info = QStringLiteral("INSERT INTO INPUTCARDINFO (CardNo, CardSlot, Relay) VALUES (?, ?, ?)");
    for (int p = 0; p < kInputCardPositions; ++p)
        Attempt(where, [&] { ConfigDb().run(info, {p + 1, cardSlots[p], relays[p]}); });
    tx.commit();
    return true;
}

bool ReadExtInputFile(const QByteArray& data)
{
    const Where where = kInputsRead;
    ByteReader in(data);
    in.byte(); // version byte: not looked at
    WorkTransaction tx(where);
    HeldInputRows& held = heldRows();
    if (held.held) {
        // The inputs' file's rows wait: each is written once, with its
        // extension bytes.
        held.held = false;
        InputBytes ext;
        for (std::array<int, 3>& e : ext)
            for (int& v : e)
                v = in.byte();
        addInputRows(held.bytes, &ext);
        tx.commit();
        return true;
    }
    // An entry of zeros needs no UPDATE when every row is there holding
    // zeros already (the inputs' file wrote them, and most sets carry no
    // extension bytes): one count finds that. Otherwise, or when the table
    // cannot be read, each entry is written and a missing row told as before.
    bool zerosHeld = false;
    try {
        zerosHeld = ConfigDb()
                        .scalar(QStringLiteral("SELECT count(*) FROM INPUTCARDS WHERE InputCardsId BETWEEN 1 AND ? "
                                               "AND ExtByte1 = 0 AND ExtByte2 = 0 AND ExtByte3 = 0"),
                                {kInputEntries})
                        .toInt() == kInputEntries;
    } catch (const std::exception&) {
        zerosHeld = false;
    }
    for (int j = 0; j < kInputEntries; ++j) {
        const int e1 = in.byte(), e2 = in.byte(), e3 = in.byte();
        if (zerosHeld && e1 == 0 && e2 == 0 && e3 == 0)
            continue;
        Attempt(where, [&] {
            const int n = ConfigDb().execCount(
                QStringLiteral("UPDATE INPUTCARDS SET ExtByte1 = ?, ExtByte2 = ?, ExtByte3 = ? WHERE InputCardsId = ?"),
                {e1, e2, e3, j + 1});
            if (n == 0)
                ReportFailure(where, kErrNoCurrentRecord,
                              QStringLiteral("No current record (INPUTCARDS %1)").arg(j + 1));
        });
    }
    tx.commit();
    return true;
}

bool WriteInputFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutQMB_Inputs"};
    ByteWriter bytes;
    FieldWriter w(bytes, where);
    w.raw(std::uint8_t(FileVersionByte(kInputFileNo, sysType, version)));
    WorkTransaction tx(where);
    const std::vector<Position> positions = positionsInFileOrder(w, where);
    for (const Position& p : positions)
        w.byte(p.cardSlot, "CardSlot");
    for (const Position& p : positions)
        putCardEntries(w, p, kInputColumns, where);
    for (const Position& p : positions)
        w.byte(p.relay, "Relay");
    tx.commit();
    out = bytes.take();
    return w.ok();
}

bool WriteExtInputFile(QByteArray& out, int sysType, Single version)
{
    out.clear();
    if (!SysHasExtInputs(sysType))
        return true;
    const Where where{kWriteModule, "PutQMB_Inputs"};
    ByteWriter bytes;
    FieldWriter w(bytes, where);
    w.raw(std::uint8_t(FileVersionByte(kExtInputFileNo, sysType, version)));
    WorkTransaction tx(where);
    for (const Position& p : positionsInFileOrder(w, where))
        putCardEntries(w, p, kExtColumns, where);
    tx.commit();
    out = bytes.take();
    return w.ok();
}

void RegisterInputFiles()
{
    FileHandler inputs;
    inputs.fileNo = kInputFileNo;
    inputs.read = [](const QByteArray& data, const FileReadContext& ctx) {
        // Where the frame writes held rows once the step is over, the rows
        // wait for the extended inputs' file read after this one.
        return ReadInputFile(data, ctx.stepOverFollows);
    };
    inputs.stepOver = [] { addHeldRows(); };
    inputs.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteInputFile(out, ctx.sysType, ctx.version);
    };
    RegisterFileHandler(std::move(inputs));

    FileHandler ext;
    ext.fileNo = kExtInputFileNo;
    ext.read = [](const QByteArray& data, const FileReadContext& ctx) {
        // A set read without extended inputs on both sides keeps every
        // extension byte 0, even when the folder holds this file.
        if (!SysHasExtInputs(ctx.setSysType) || !SysHasExtInputs(ctx.curSysType))
            return true;
        return ReadExtInputFile(data);
    };
    ext.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteExtInputFile(out, ctx.sysType, ctx.version);
    };
    RegisterFileHandler(std::move(ext));
}

} // namespace qmb
