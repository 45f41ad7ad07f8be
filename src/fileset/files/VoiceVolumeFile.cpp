#include "fileset/files/VoiceVolumeFile.h"

#include "core/ErrorReport.h"
#include "fileset/Binary.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{
constexpr int kPhraseCodes = 128;
}

bool ReadVoiceVolumeFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetQMB_VoiceVolumes"};
    Work work;
    ByteReader r(data);
    r.byte(); // version byte: one layout only
    // A file too short for the master volumes gives 0 for what is missing.
    const int speaker = r.byte(), phone = r.byte();
    Attempt(where, [&] {
        ConfigDb().run(QStringLiteral("UPDATE MISC SET SpeakerVolume = ?, PhoneVolume = ?"), {speaker, phone});
    });
    for (int p = 0; p < kPhraseCodes; ++p) {
        const int offset = r.byte();
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO VOICEVOLUMES (PhraseID, Offset) VALUES (?, ?)"), {p, offset});
        });
    }
    work.commit(where);
    return true;
}

bool GetQMB_VoiceVolumes(const QString& folder)
{
    QByteArray data;
    if (!ReadSetFile(folder, kVoiceVolumeFileName, data, {kReadModule, "GetQMB_VoiceVolumes"}))
        return false;
    return ReadVoiceVolumeFile(data);
}

bool WriteVoiceVolumeFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutQMB_VoiceVolumes"};
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kVoiceVolumeFileNo, sysType, version));
    bool ok = true;
    std::vector<QVariantList> misc;
    QVariantList offsets;
    if (!Attempt(where, [&] {
            misc = RowValues(QStringLiteral("SELECT SpeakerVolume, PhoneVolume FROM MISC ORDER BY rowid LIMIT 1"));
        }))
        ok = false;
    for (int k = 0; k < 2; ++k)
        ok &= PutField(w, 1, 0, where, [&] {
            if (misc.empty())
                throw std::runtime_error("No current record");
            w.byte(Number(misc[0].at(k), k == 0 ? "SpeakerVolume" : "PhoneVolume"));
        });
    if (!Attempt(where,
                 [&] { offsets = ColumnValues(QStringLiteral("SELECT Offset FROM VOICEVOLUMES ORDER BY PhraseID")); }))
        ok = false;
    for (int p = 0; p < kPhraseCodes; ++p)
        ok &= PutField(w, 1, 0, where, [&] {
            if (p >= int(offsets.size()))
                throw std::runtime_error("No current record");
            w.byte(Number(offsets.at(p), "Offset"));
        });
    out = w.take();
    return ok;
}

bool PutQMB_VoiceVolumes(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteVoiceVolumeFile(bytes, sysType, version);
    return WriteTwin(folder, kVoiceVolumeFileName, bytes, {kWriteModule, "PutQMB_VoiceVolumes"}) && ok;
}

void RegisterVoiceVolumeFiles()
{
    FileHandler h;
    h.fileNo = kVoiceVolumeFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadVoiceVolumeFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& c) {
        return WriteVoiceVolumeFile(out, c.sysType, c.version);
    };
    // The master volumes keep what the prepared database holds.
    h.defaults = [](const FileReadContext&) { DefaultVoiceVolumes(); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
