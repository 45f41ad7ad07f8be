#include "fileset/files/BoardFiles.h"

#include "core/Capabilities.h"
#include "core/Cp1252.h"
#include "core/Utility.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"

#include <algorithm>
#include <optional>

namespace qmb {

using namespace files;

namespace {

constexpr int kCallerIdWidth = 15;
constexpr int kFaultBlock = 8;

// Station-record fields that pass through as plain bytes, in record order.
const char* const kStationBytes[] = {"AccessDN",     "SLDataDay",      "SLDataNight",   "VectoredDay1",
                                     "VectoredDay2", "VectoredNight1", "VectoredNight2"};

// Both group tables have the same three bytes per row; only the table and its
// counter differ.
void getGroupRows(ByteReader& in, int board, const QString& sql, int count, const char* procedure)
{
    const Db db = ConfigDb();
    for (int g = 1; g <= count; ++g) {
        const int b1 = in.byte(), b2 = in.byte(), b3 = in.byte();
        Attempt({kReadModule, procedure}, [&] { db.run(sql, {board, g, b1, b2, b3}); });
    }
}

/// Whether a Board value equals the board as the engine compares them:
/// nothing where the value is text or bytes, which the engine compares by
/// the column's affinity.
std::optional<bool> onBoard(const QVariant& value, int board)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong() == board;
    case QMetaType::Double:
        return value.toDouble() == double(board);
    default:
        if (value.isNull())
            return false;
        return std::nullopt;
    }
}

/// A board's rows of a table: rows of a table read whole, in order.
class BoardRows
{
  public:
    const ValueTable& table() const { return shared_ ? *shared_ : own_; }
    size_t size() const { return rows_.size(); }
    /// The table's row of the board's row at.
    size_t operator[](size_t at) const { return rows_[at]; }

    /// The rows of the board's own query.
    void own(ValueTable rows)
    {
        shared_ = nullptr;
        own_ = std::move(rows);
        rows_.resize(own_.rowCount());
        for (size_t i = 0; i < rows_.size(); ++i)
            rows_[i] = i;
    }
    /// Rows of a table read for every board.
    void share(const ValueTable& rows, std::vector<size_t> picked)
    {
        shared_ = &rows;
        rows_ = std::move(picked);
    }

  private:
    const ValueTable* shared_ = nullptr;
    ValueTable own_;
    std::vector<size_t> rows_;
};

/// A board's rows of a table (WHERE Board = board ORDER BY key LIMIT
/// limit). With a save's reads, the whole table is read once in key order
/// for all the boards and each board's rows picked from it (each with the
/// board after the columns asked for).
void boardRows(BoardRows& rows, const char* table, const char* key, const QString& columns, int board, int limit,
               SaveReads* reads)
{
    const QLatin1String name(table), order(key);
    if (reads) {
        const ValueTable& all =
            reads->table(QStringLiteral("SELECT %1, Board FROM %2 ORDER BY %3").arg(columns, name, order));
        const int boardColumn = all.columns() - 1;
        std::vector<size_t> picked;
        bool plain = true;
        for (size_t row = 0; plain && row < all.rowCount() && int(picked.size()) < limit; ++row) {
            std::optional<bool> on;
            if (all.isWhole(row, boardColumn))
                on = all.whole(row, boardColumn) == board;
            else
                on = onBoard(all.value(row, boardColumn), board);
            plain = on.has_value();
            if (plain && *on)
                picked.push_back(row);
        }
        if (plain) {
            rows.share(all, std::move(picked));
            return;
        }
    }
    rows.own(ConfigDb().table(
        QStringLiteral("SELECT %1 FROM %2 WHERE Board = ? ORDER BY %3 LIMIT ?").arg(columns, name, order),
        {board, limit}));
}

bool putGroupRows(ByteWriter& out, int board, const char* table, const char* counter, int count,
                  const char* procedure, SaveReads* reads)
{
    FieldWriter w(out, {kWriteModule, procedure});
    BoardRows rows;
    Attempt({kWriteModule, procedure}, [&] {
        boardRows(rows, table, counter, QStringLiteral("Byte1, Byte2, Byte3"), board, count, reads);
    });
    const ValueTable& t = rows.table();
    for (int g = 0; g < count; ++g) {
        if (g >= int(rows.size())) {
            w.fail(kErrNoCurrentRecord,
                   QStringLiteral("No current record (%1 board %2 has %3 rows)")
                       .arg(QLatin1String(table))
                       .arg(board)
                       .arg(rows.size()));
            w.zeros(3 * (count - g));
            break;
        }
        w.byte(t, rows[g], 0, "Byte1");
        w.byte(t, rows[g], 1, "Byte2");
        w.byte(t, rows[g], 2, "Byte3");
    }
    return w.ok();
}

} // namespace

int BoardOfFile(int fileNo)
{
    return (fileNo >= 2 && fileNo <= 16) ? fileNo - 2 : -1;
}

void GetDefinedArchs(ByteReader& in, int board, int versionByte, int sysType, Single version)
{
    const bool enhanced = SysEnhanced(sysType, version);
    const QString sql = QStringLiteral(
        "INSERT INTO DEFINEDARCH (DArchID, DArchStn, Board, Arch, AccessDN, SLDataDay, "
        "SLDataNight, VectoredDay1, VectoredDay2, VectoredNight1, VectoredNight2, CallerID, "
        "DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB6, EB7, EB8, "
        "FaultTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    const Db db = ConfigDb();
    for (int p = 1; p <= kStationsPerBoard; ++p) {
        // The record's bytes, read one by one as a copy of them would be.
        int head[kStationRecordV0];
        for (int& b : head)
            b = in.byte();
        QString callerId;
        int fault[kFaultBlock] = {};
        bool detectFault = false;
        bool faultStatus = false;
        if (versionByte >= 1) {
            // The extra bytes are read whatever the current type, so the
            // records that follow stay aligned.
            if (enhanced) {
                callerId = in.name(kCallerIdWidth);
            } else {
                for (int i = 0; i < kCallerIdWidth; ++i)
                    in.byte();
            }
            for (int& b : fault)
                b = in.byte();
            if (enhanced) {
                detectFault = fault[0] == 1;
                faultStatus = fault[1] == 1 || fault[2] == 1;
            }
        }
        QString arch = DecodeArchChunk(std::uint8_t(head[0]), std::uint8_t(head[1]));
        // An empty text is stored as Null (a null text binds as Null).
        if (arch.isEmpty())
            arch = QString();
        if (callerId.isEmpty())
            callerId = QString();
        const int id = board * kStationsPerBoard + p;
        Attempt({kReadModule, "GetDefinedArchs"}, [&] {
            db.run(sql, {id, id, board, arch, head[2], head[3], head[4], head[5], head[6], head[7], head[8], callerId,
                         detectFault ? 1 : 0, faultStatus ? 1 : 0, fault[2], fault[3], fault[4], fault[5], fault[6],
                         fault[7]});
        });
    }
}

void GetGroups(ByteReader& in, int board)
{
    // The text is made once, so that every board's rows run the same statement.
    static const QString sql =
        QStringLiteral("INSERT INTO GROUPS (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)");
    getGroupRows(in, board, sql, kAudioGroupRows, "GetGroups");
}

void GetEventDist(ByteReader& in, int board)
{
    static const QString sql =
        QStringLiteral("INSERT INTO EVENTDIST (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)");
    getGroupRows(in, board, sql, kTimeGroupRows, "GetEventDist");
}

bool ReadBoardFile(const QByteArray& data, int board, int sysType, Single version)
{
    ByteReader in(data);
    const int versionByte = in.byte();
    WorkTransaction tx({kReadModule, "GetQMB_Board"});
    GetDefinedArchs(in, board, versionByte, sysType, version);
    GetGroups(in, board);
    GetEventDist(in, board);
    tx.commit();
    return true;
}

bool PutDefinedArchs(ByteWriter& out, int board, int sysType, Single version, SaveReads* reads)
{
    FieldWriter w(out, {kWriteModule, "PutDefinedArchs"});
    const bool enhanced = SysEnhanced(sysType, version);
    const int recordSize = enhanced ? kStationRecordV1 : kStationRecordV0;
    BoardRows rows;
    Attempt({kWriteModule, "PutDefinedArchs"}, [&] {
        boardRows(rows, "DEFINEDARCH", "DArchID",
                         QStringLiteral("Arch, AccessDN, SLDataDay, SLDataNight, VectoredDay1, VectoredDay2, "
                                        "VectoredNight1, VectoredNight2, CallerID, DetectFault, VoiceChipPhrase, EB5, "
                                        "EB6, EB7, EB8"),
                         board, kStationsPerBoard, reads);
    });
    const ValueTable& t = rows.table();
    for (int p = 0; p < kStationsPerBoard; ++p) {
        if (p >= int(rows.size())) {
            w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (DEFINEDARCH board %1 has %2 rows)")
                                            .arg(board)
                                            .arg(rows.size()));
            w.zeros(recordSize * (kStationsPerBoard - p));
            break;
        }
        const size_t row = rows[p];
        const QVariant arch = t.value(row, 0);
        if (arch.isNull())
            w.raw(QByteArray(2, char(0xFF)));
        else
            w.raw(MakeArchChunk(arch.toString().toUpper()));
        for (int i = 0; i < 7; ++i)
            w.byte(t, row, 1 + i, kStationBytes[i]);
        if (!enhanced)
            continue;

        QByteArray id(kCallerIdWidth, ' ');
        if (const QVariant callerId = t.value(row, 8); !callerId.isNull()) {
            const QString text = TrimSpaces(callerId.toString());
            if (text.size() > kCallerIdWidth) {
                w.fail(kErrOverflow, QStringLiteral("Caller ID longer than %1 characters: station %2")
                                         .arg(kCallerIdWidth)
                                         .arg(board * kStationsPerBoard + p + 1));
            } else if (!std::all_of(text.begin(), text.end(), InCp1252)) {
                // The controller shows single bytes of its code page only; a
                // character it cannot show fails the save rather than being changed.
                w.fail(kErrOverflow, QStringLiteral("Caller ID character out of range: station %1")
                                         .arg(board * kStationsPerBoard + p + 1));
            } else {
                id.replace(0, text.size(), ToCp1252(text));
            }
        }
        w.raw(id);
        w.raw(std::uint8_t(AsBool(t.value(row, 9)) ? 1 : 0));
        // Fault status and wiring-changed are the controller's to report: the
        // tool always writes them cleared.
        w.zeros(2);
        w.byte(t, row, 10, "VoiceChipPhrase");
        w.byte(t, row, 11, "EB5");
        w.byte(t, row, 12, "EB6");
        w.byte(t, row, 13, "EB7");
        w.byte(t, row, 14, "EB8");
    }
    return w.ok();
}

bool PutGroups(ByteWriter& out, int board, SaveReads* reads)
{
    return putGroupRows(out, board, "GROUPS", "GroupsId", kAudioGroupRows, "PutGroups", reads);
}

bool PutEventDist(ByteWriter& out, int board, SaveReads* reads)
{
    return putGroupRows(out, board, "EVENTDIST", "EventDist", kTimeGroupRows, "PutEventDist", reads);
}

bool WriteBoardFile(QByteArray& out, int board, int sysType, Single version, SaveReads* reads)
{
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(board + 2, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_Board"});
    bool ok = PutDefinedArchs(w, board, sysType, version, reads);
    if (ok)
        ok = PutGroups(w, board, reads);
    if (ok)
        ok = PutEventDist(w, board, reads);
    tx.commit();
    out = w.take();
    return ok;
}

void RegisterBoardFiles()
{
    for (int fileNo = 2; fileNo <= 16; ++fileNo) {
        const int board = BoardOfFile(fileNo);
        FileHandler h;
        h.fileNo = fileNo;
        h.read = [board](const QByteArray& data, const FileReadContext& ctx) {
            return ReadBoardFile(data, board, ctx.curSysType, ctx.curVersion);
        };
        h.write = [board](QByteArray& out, const FileWriteContext& ctx) {
            return WriteBoardFile(out, board, ctx.sysType, ctx.version, ctx.reads.get());
        };
        RegisterFileHandler(std::move(h));
    }
}

} // namespace qmb
