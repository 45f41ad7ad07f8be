/*
 * Converts the page and link files to and from the tables PAGEGROUPS, LINKINFO and LINKXPT. Both
 * files are a version byte followed by plain bytes without keys, so the row order of the queries
 * must match the byte order. The Read functions skip the version byte and run one Get function
 * inside a transaction; the Write functions first ask whether the type uses the file, then let one
 * Put function fill the body. Missing rows are reported and replaced by zeros, which keeps the
 * body at its fixed length.
 */
#include "fileset/files/PageLinkFiles.h"

#include "fileset/FileRegistry.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"
#include "startup/DefaultRows.h"

namespace qmb {

using namespace files;

namespace {

constexpr int kLinkFileNo = 29;
constexpr int kPageFileNo = 30;

// Same order as the five bytes in the file, the columns of the UPDATE and those of the SELECT; all
// four must change together. PutLinkInfo hands each name to the field writer with its value.
const char* const kLinkInfoFields[] = {"Board1Links", "Board2Links", "Board3Links", "Board4Links", "NoAnalogPaths"};
constexpr int kLinkInfoBytes = 5;

} // namespace

void GetPageInfo(ByteReader& in)
{
    const Where where{kReadModule, "GetPageInfo"};
    const QByteArray record = in.bytes(kPageGroups);
    for (int g = 0; g < kPageGroups; ++g) {
        // Where char is signed, a byte of 200 would come out as -56 without the cast. Page groups
        // count from 1, so byte 0 of the record belongs to group 1.
        const int board = std::uint8_t(record.at(g));
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO PAGEGROUPS (PageGroup, BoardNo) VALUES (?, ?)"), {g + 1, board});
        });
    }
}

bool ReadPageFile(const QByteArray& data)
{
    ByteReader in(data);
    in.byte(); // version byte: not looked at
    WorkTransaction tx({kReadModule, "GetQMB_Page"});
    GetPageInfo(in);
    tx.commit();
    return true;
}

bool PutPageInfo(ByteWriter& out)
{
    const Where where{kWriteModule, "PutPageInfo"};
    FieldWriter w(out, where);
    std::vector<QVariantList> rows;
    Attempt(where, [&] {
        rows = FetchRows(QStringLiteral("SELECT BoardNo FROM PAGEGROUPS ORDER BY PageGroup LIMIT ?"), {kPageGroups});
    });
    for (int g = 0; g < kPageGroups; ++g) {
        // The remaining groups are zeroed in one go and the loop ends, so the shortage is reported
        // once. With 70 rows this happens at g = 70 and writes 72 - 70 = 2 zeros.
        if (g >= int(rows.size())) {
            w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (PAGEGROUPS has %1 rows)").arg(rows.size()));
            w.zeros(kPageGroups - g);
            break;
        }
        w.byte(rows[g].value(0), "BoardNo");
    }
    return w.ok();
}

bool WritePageFile(QByteArray& out, int sysType, Single version)
{
    // Cleared first, so a type without the file gets an empty result together with true, and old
    // content of out cannot be taken for the file.
    out.clear();
    if (!FileIsUsed(kPageFileNo, sysType, version))
        return true;
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(kPageFileNo, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_Page"});
    const bool ok = PutPageInfo(w);
    tx.commit();
    out = w.take();
    return ok;
}

void GetLinkInfo(ByteReader& in)
{
    const Where where{kReadModule, "GetLinkInfo"};
    QVariantList info;
    for (int i = 0; i < kLinkInfoBytes; ++i)
        info << int(in.byte());
    Attempt(where, [&] {
        // The single row has no key of its own: the first row in storage order.
        const int n = ConfigDb().execCount(
            QStringLiteral("UPDATE LINKINFO SET Board1Links = ?, Board2Links = ?, Board3Links = ?, Board4Links = ?, "
                           "NoAnalogPaths = ? WHERE rowid = (SELECT rowid FROM LINKINFO ORDER BY rowid LIMIT 1)"),
            info);
        // An UPDATE that matches no row is not an SQL error, so the count is what reveals an empty
        // LINKINFO. It is reported without throwing, and the crosspoints below are still read.
        if (n == 0)
            ReportFailure(where, kErrNoCurrentRecord, QStringLiteral("No current record (LINKINFO)"));
    });
    for (int b = 0; b < kLinkBoards; ++b) {
        // The two declarators are evaluated from left to right, so the first byte is the first
        // level. Boards are stored from 0 to 14 here, unlike the page groups, which start at 1.
        const int first = in.byte(), second = in.byte();
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO LINKXPT (BoardNo, FirstLevel, SecondLevel) VALUES (?, ?, ?)"),
                           {b, first, second});
        });
    }
}

bool ReadLinkFile(const QByteArray& data)
{
    ByteReader in(data);
    in.byte(); // version byte: not looked at
    WorkTransaction tx({kReadModule, "GetQMB_Link"});
    GetLinkInfo(in);
    tx.commit();
    return true;
}

bool PutLinkInfo(ByteWriter& out)
{
    const Where where{kWriteModule, "PutLinkInfo"};
    FieldWriter w(out, where);
    std::vector<QVariantList> info;
    Attempt(where, [&] {
        info = FetchRows(QStringLiteral("SELECT Board1Links, Board2Links, Board3Links, Board4Links, NoAnalogPaths "
                                        "FROM LINKINFO ORDER BY rowid LIMIT 1"));
    });
    // The five zeros hold the place of the missing row, so the crosspoints still start at offset 6
    // of the file, after the version byte and the link bytes.
    if (info.empty()) {
        w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (LINKINFO)"));
        w.zeros(kLinkInfoBytes);
    } else {
        for (int i = 0; i < kLinkInfoBytes; ++i)
            w.byte(info[0].value(i), kLinkInfoFields[i]);
    }
    std::vector<QVariantList> xpt;
    Attempt(where, [&] {
        xpt = FetchRows(QStringLiteral("SELECT FirstLevel, SecondLevel FROM LINKXPT ORDER BY BoardNo LIMIT ?"),
                        {kLinkBoards});
    });
    for (int b = 0; b < kLinkBoards; ++b) {
        if (b >= int(xpt.size())) {
            w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (LINKXPT has %1 rows)").arg(xpt.size()));
            // Two bytes for each board left: with 12 rows, 2 * (15 - 12) = 6 zeros complete the 30
            // crosspoint bytes.
            w.zeros(2 * (kLinkBoards - b));
            break;
        }
        w.byte(xpt[b].value(0), "FirstLevel");
        w.byte(xpt[b].value(1), "SecondLevel");
    }
    return w.ok();
}

bool WriteLinkFile(QByteArray& out, int sysType, Single version)
{
    out.clear();
    if (!FileIsUsed(kLinkFileNo, sysType, version))
        return true;
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(kLinkFileNo, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_Link"});
    const bool ok = PutLinkInfo(w);
    tx.commit();
    out = w.take();
    return ok;
}

// Each file gets its own handler object, because a handler is moved into the registry and must not
// be used again afterwards.
void RegisterPageLinkFiles()
{
    FileHandler page;
    page.fileNo = kPageFileNo;
    page.read = [](const QByteArray& data, const FileReadContext&) { return ReadPageFile(data); };
    page.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WritePageFile(out, ctx.sysType, ctx.version);
    };
    page.defaults = [](const FileReadContext&) { DefaultPageInfo(); };
    RegisterFileHandler(std::move(page));

    FileHandler link;
    link.fileNo = kLinkFileNo;
    link.read = [](const QByteArray& data, const FileReadContext&) { return ReadLinkFile(data); };
    link.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteLinkFile(out, ctx.sysType, ctx.version);
    };
    // The link card settings of LINKINFO keep the template's values.
    link.defaults = [](const FileReadContext&) { DefaultLinkInfo(); };
    RegisterFileHandler(std::move(link));
}

} // namespace qmb
