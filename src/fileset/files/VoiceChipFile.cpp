#include "fileset/files/VoiceChipFile.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"
#include "startup/VoiceChipImage.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{
constexpr int kFirstPhrase = 24;
constexpr int kLastPhrase = 127;
constexpr int kPhrases = kLastPhrase - kFirstPhrase + 1;
} // namespace

void GetVoiceChip(ByteReader& r, int fileVersion)
{
    const Where where{kReadModule, "GetVoiceChip"};
    Attempt(where, [] { ConfigDb().run(QStringLiteral("DELETE FROM VOICECHIP")); });
    const Db db = ConfigDb();
    for (int p = kFirstPhrase; p <= kLastPhrase; ++p) {
        const QString desc = ReadNameField(r);
        const int length = fileVersion != 0 ? r.be16() : r.byte();
        Attempt(where, [&] {
            // The exact length is known only from a voice-chip image, never from the set.
            db.run(QStringLiteral("INSERT INTO VOICECHIP (PhraseID, PhraseDesc, PhraseDur, RealDur) "
                                  "VALUES (?, ?, ?, 0)"),
                   {p, NullIfEmpty(desc), length});
        });
    }
}

bool ReadVoiceChipFile(const QByteArray& data)
{
    Work work;
    ByteReader r(data);
    const int version = r.byte();
    GetVoiceChip(r, version);
    work.commit({kReadModule, "GetQMB_VoiceChip"});
    return true;
}

bool GetQMB_VoiceChip(const QString& folder)
{
    QByteArray data;
    if (!ReadSetFile(folder, kVoiceChipFileName, data, {kReadModule, "GetQMB_VoiceChip"}))
        return false;
    return ReadVoiceChipFile(data);
}

bool PutVoiceChip(ByteWriter& w)
{
    const Where where{kWriteModule, "PutVoiceChip"};
    bool ok = true;
    std::vector<QVariantList> rows;
    if (!Attempt(where, [&] {
            rows = RowValues(QStringLiteral("SELECT PhraseDesc, PhraseDur FROM VOICECHIP ORDER BY PhraseID"));
        }))
        ok = false;
    for (int i = 0; i < kPhrases; ++i) {
        const bool have = i < int(rows.size());
        ok &= PutField(w, kNameWidth, ' ', where, [&] {
            if (!have)
                throw std::runtime_error("No current record");
            w.name(Text(rows[i].at(0))); // a longer description is cut, as the controller keeps 15
        });
        ok &= PutField(w, 2, 0, where, [&] {
            if (!have)
                throw std::runtime_error("No current record");
            w.be16(Number(rows[i].at(1), "PhraseDur"));
        });
    }
    return ok;
}

bool WriteVoiceChipFile(QByteArray& out, int sysType, Single version)
{
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kVoiceChipFileNo, sysType, version));
    const bool ok = PutVoiceChip(w);
    out = w.take();
    return ok;
}

bool PutQMB_VoiceChip(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteVoiceChipFile(bytes, sysType, version);
    return WriteTwin(folder, kVoiceChipFileName, bytes, {kWriteModule, "PutQMB_VoiceChip"}) && ok;
}

void VoiceChipDefaults(int sysType, Single version)
{
    // Types that take their phrases from a voice-chip image start from the
    // tool's default image; anything else, or a failed load, gets empty phrases.
    if (SysHasVoice(sysType) && SysAllowsVCIPhrases(sysType, version) &&
        LoadVChipFile(DefVoiceFilePath(), SysUsesExtVoiceFile(sysType, version)) == 1)
        return;
    DefaultVoiceChip();
}

void RegisterVoiceChipFiles()
{
    FileHandler h;
    h.fileNo = kVoiceChipFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadVoiceChipFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& c) { return WriteVoiceChipFile(out, c.sysType, c.version); };
    h.defaults = [](const FileReadContext& c) { VoiceChipDefaults(c.curSysType, c.curVersion); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
