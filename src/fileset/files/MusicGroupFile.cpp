/*
 * Carries the three music group names and their member bytes between the file and the tables
 * MUSICGROUPS and AUXSOURCES. After a version byte come the name fields, then three bytes for each
 * group and board, with the board changing fastest. No record holds its own number, so reader and
 * writer must keep the same order.
 */
#include "fileset/files/MusicGroupFile.h"

#include "core/ErrorReport.h"
#include "fileset/Binary.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/AuxFileSupport.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{
constexpr int kMusicGroups = 3;
constexpr int kBoards = 15;
// 3 groups times 15 boards make 45 records, or 135 bytes.
constexpr int kMemberRecords = kMusicGroups * kBoards;
} // namespace

bool ReadMusicGroupFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetQMB_Aux"};
    Work work;
    ByteReader r(data);
    r.byte(); // version byte: one layout only
    for (int g = 1; g <= kMusicGroups; ++g) {
        const QString name = ReadNameField(r);
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO MUSICGROUPS (GroupNum, GroupName) VALUES (?, ?)"),
                           {g, NullIfEmpty(name)});
        });
    }
    for (int a = 1; a <= kMusicGroups; ++a)
        for (int b = 0; b < kBoards; ++b) {
            // Groups count from 1 and boards from 0: the 17th record belongs to group 2, board 1.
            // Separate declarators keep the three reads in file order.
            const int b1 = r.byte(), b2 = r.byte(), b3 = r.byte();
            Attempt(where, [&] {
                ConfigDb().run(QStringLiteral("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1, Byte2, Byte3) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {a, b, b1, b2, b3});
            });
        }
    work.commit(where);
    return true;
}

bool GetQMB_Aux(const QString& folder)
{
    QByteArray data;
    // Where ReadSetFile delivers nothing, the answer is still true and no rows are added, unlike
    // the Get functions of the message-sign files.
    if (!ReadSetFile(folder, kMusicGroupFileName, data, {kReadModule, "GetQMB_Aux"}))
        return true;
    return ReadMusicGroupFile(data);
}

bool WriteMusicGroupFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutQMB_Aux"};
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kMusicGroupFileNo, sysType, version));
    bool ok = true;
    QVariantList names;
    if (!Attempt(where,
                 [&] { names = ColumnValues(QStringLiteral("SELECT GroupName FROM MUSICGROUPS ORDER BY GroupNum")); }))
        ok = false;
    if (names.isEmpty()) {
        // Without names the membership section is not written either.
        out = w.take();
        return false;
    }
    for (int i = 0; i < kMusicGroups; ++i) {
        const int before = w.size();
        if (!Attempt(where, [&] {
                if (i >= names.size())
                    throw std::runtime_error("No current record");
                WriteNameField(w, Text(names.at(i)));
            })) {
            ok = false;
            // Blanks are added only if the failed call wrote nothing, so the field is not filled
            // twice and the next name starts at its proper offset.
            if (w.size() == before)
                w.fill(kNameWidth, ' ');
        }
    }
    std::vector<QVariantList> rows;
    if (!Attempt(where, [&] {
            rows = RowValues(QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM AUXSOURCES ORDER BY AuxSource, Board"));
        }))
        ok = false;
    // Without any member rows the file ends after the names, whereas a partly filled table is
    // padded below.
    if (rows.empty()) {
        out = w.take();
        return false;
    }
    for (int i = 0; i < kMemberRecords; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Each byte is tried separately, so one refused value costs only itself; a missing
            // record becomes three zero bytes.
            const int before = w.size();
            if (!Attempt(where, [&] {
                    if (i >= int(rows.size()))
                        throw std::runtime_error("No current record");
                    w.byte(Number(rows[i].at(k), "AUXSOURCES.Byte"));
                })) {
                ok = false;
                if (w.size() == before)
                    w.byte(0);
            }
        }
    }
    out = w.take();
    return ok;
}

bool PutQMB_Aux(const QString& folder, int sysType, Single version)
{
    // A system type or version that does not use the file counts as success, and no twin is
    // written.
    if (!FileIsUsed(kMusicGroupFileNo, sysType, version))
        return true;
    QByteArray bytes;
    const bool ok = WriteMusicGroupFile(bytes, sysType, version);
    return WriteTwin(folder, kMusicGroupFileName, bytes, {kWriteModule, "PutQMB_Aux"}) && ok;
}

void RegisterMusicGroupFiles()
{
    FileHandler h;
    h.fileNo = kMusicGroupFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadMusicGroupFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& c) { return WriteMusicGroupFile(out, c.sysType, c.version); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
