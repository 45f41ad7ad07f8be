/*
 * Reads and writes the master volumes and the offsets of the phrases, converting between the
 * signed offsets shown in the grid and the bytes kept in the database. Loading passes each stored
 * byte through OffsetFromByte and storing reverses it with ByteFromOffset, so the two must stay
 * exact inverses over 0 to 255.
 */
#include "audio/VoiceVolumes.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmVoiceVolumes";
}

int OffsetFromByte(int byte)
{
    if (byte < 0 || byte > 255)
        return 0;
    // Bytes above 127 wrap to negative: 128 gives -128, 253 gives -3 and 255 gives -1.
    return byte <= 127 ? byte : byte - 256;
}

int ByteFromOffset(int offset)
{
    if (offset >= 0 && offset <= 127)
        return offset;
    if (offset >= -128 && offset <= -1)
        return 256 + offset;
    return 0;
}

QString OffsetText(int offset)
{
    // Only positive values need a sign added; negative numbers bring their own and 0 stays bare.
    return offset >= 1 ? QStringLiteral("+") + QString::number(offset) : QString::number(offset);
}

QString PhraseVolumeCaption(const PhraseVolumeRow& row)
{
    // The separator is added even when the description is empty, giving "12 - ".
    return QString::number(row.PhraseID) + QStringLiteral(" - ") + row.PhraseDesc;
}

void LoadMasterVolumes(int& speaker, int& phone)
{
    speaker = kDefaultMasterVolume;
    phone = kDefaultMasterVolume;
    Attempt({kModule, "SetMainVolumes"}, [&] {
        ConfigDb().forEach(QStringLiteral("SELECT SpeakerVolume, PhoneVolume FROM MISC"), {}, [&](const QSqlQuery& q) {
            bool ok = false;
            const int s = q.value(0).toInt(&ok);
            // Each volume is checked on its own, so a bad speaker value leaves the default there
            // without affecting the phone volume.
            if (ok && s >= 0 && s <= 255)
                speaker = s;
            const int p = q.value(1).toInt(&ok);
            if (ok && p >= 0 && p <= 255)
                phone = p;
        });
    });
}

std::vector<PhraseVolumeRow> LoadPhraseVolumes()
{
    std::vector<PhraseVolumeRow> rows;
    Attempt({kModule, "FillGrid"}, [&] {
        ConfigDb().forEach(QStringLiteral("SELECT A.PhraseID, A.PhraseDesc, B.Offset FROM VOICECHIP AS A "
                                          "INNER JOIN VOICEVOLUMES AS B ON A.PhraseID=B.PhraseID ORDER BY A.PhraseID"),
                           {}, [&](const QSqlQuery& q) {
                               const int id = q.value(0).toInt();
                               if (id <= 0)
                                   return;
                               rows.push_back({id, q.value(1).toString(), OffsetFromByte(q.value(2).toInt())});
                           });
    });
    return rows;
}

VolumeStoreResult StorePhraseVolumes(const std::vector<PhraseVolumeRow>& rows, bool offsetsChanged, bool mainChanged,
                                     int speaker, int phone)
{
    VolumeStoreResult r;
    const Db db = ConfigDb();
    const bool written = Attempt({kModule, "SaveData"}, [&] {
        Transaction tx(db);
        if (offsetsChanged && !rows.empty()) {
            bool all = true;
            for (const PhraseVolumeRow& row : rows) {
                if (row.PhraseID <= 0)
                    continue;
                // A count of 0 means the phrase has no VOICEVOLUMES row. The loop goes on, so the
                // remaining offsets are still written.
                if (db.execCount(QStringLiteral("UPDATE VOICEVOLUMES SET Offset=? WHERE PhraseID=?"),
                                 {ByteFromOffset(row.Offset), row.PhraseID}) == 0)
                    all = false;
            }
            r.ok = all;
            r.offsetsStored = all;
        }
        if (mainChanged) {
            if (db.execCount(QStringLiteral("UPDATE MISC SET SpeakerVolume=?, PhoneVolume=?"), {speaker, phone}) > 0)
                r.mainStored = true;
            else
                r.ok = false;
        }
        // Commits even when some statement matched no record. With one unmatched phrase and a MISC
        // row present, the answer is ok false, offsetsStored false and mainStored true.
        tx.commit();
    });
    // The flags may already have been set before the failure, so a fresh all-false result replaces
    // them.
    if (!written)
        return VolumeStoreResult{false, false, false};
    return r;
}

} // namespace qmb
