#include "audio/PhraseDescs.h"

#include "audio/FtpTransfers.h"
#include "audio/clsAudio.h"
#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/FileCatalog.h"
#include "link/IFtpClient.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPhraseDescs";

bool InRange(int phrase)
{
    return phrase >= 0 && phrase <= kLastRAPhrase;
}

const QString kNotDefined = QStringLiteral("Update Failed : System IP address is not properly defined");
const QString kNoLocalFile = QStringLiteral("Update Failed : Unable to save descriptions to a local file");
const QString kNoTalk = QStringLiteral("Update Failed : Unable to communicate properly with the system");
const QString kNoConnect = QStringLiteral("Update Failed : Unable to connect to the system for data transfer");
const QString kNoTransfer = QStringLiteral("Update Failed: Unable to transfer data to the system");
const QString kNoCommit = QStringLiteral("Update Failed : Unable to commit changes to the system");
} // namespace

QString CleanDescription(const QString& text)
{
    return TrimSpaces(KeepSingleByteText(text));
}

PhraseDescs::PhraseDescs()
    : fileDescs_(NewRADescs()), fileSizes_(NewRASizes()), usedFiles_(NewRAFlags()), newDescs_(NewRADescs()),
      working_(NewRADescs())
{
}

QString PhraseDescs::FileDescs(int phrase) const
{
    return InRange(phrase) ? fileDescs_.at(phrase) : QString();
}
void PhraseDescs::SetFileDescs(int phrase, const QString& text)
{
    if (InRange(phrase))
        fileDescs_[phrase] = text;
}
qint32 PhraseDescs::FileSizes(int phrase) const
{
    return InRange(phrase) ? fileSizes_.at(phrase) : 0;
}
void PhraseDescs::SetFileSizes(int phrase, qint32 size)
{
    if (InRange(phrase))
        fileSizes_[phrase] = size;
}
bool PhraseDescs::UsedFiles(int phrase) const
{
    return InRange(phrase) && usedFiles_.at(phrase);
}
void PhraseDescs::SetUsedFiles(int phrase, bool used)
{
    if (InRange(phrase))
        usedFiles_[phrase] = used;
}
QString PhraseDescs::NewDescs(int phrase) const
{
    return InRange(phrase) ? newDescs_.at(phrase) : QString();
}

void PhraseDescs::Load()
{
    newDescs_ = NewRADescs();
    working_ = NewRADescs();
    descChanged_ = false;
}

void PhraseDescs::Unload()
{
    fileDescs_ = NewRADescs();
    fileSizes_ = NewRASizes();
    usedFiles_ = NewRAFlags();
}

std::vector<PhraseDescRow> PhraseDescs::Rows() const
{
    std::vector<PhraseDescRow> rows;
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
        PhraseDescRow r;
        r.phrase = p;
        r.active = usedFiles_.at(p);
        const qint32 size = fileSizes_.at(p);
        r.length = size > 0 ? clsAudio::GetRawAudioLength(size) : QString();
        r.description = CleanDescription(fileDescs_.at(p));
        rows.push_back(r);
    }
    return rows;
}

bool PhraseDescs::TakeEdits(const std::vector<std::pair<int, QString>>& rows)
{
    working_ = NewRADescs();
    bool differs = false;
    for (const auto& [phrase, text] : rows) {
        if (phrase <= 0 || !InRange(phrase))
            continue;
        working_[phrase] = text;
        // Compared with the text the grid was filled with; letter case counts.
        if (text != CleanDescription(fileDescs_.at(phrase)))
            differs = true;
    }
    return differs;
}

bool PhraseDescs::UpdateDescriptions(QString& message)
{
    message.clear();
    if (!UploadRAFileDescs(SystemIP, SystemPasswd, working_, message))
        return false;
    descChanged_ = true;
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
        newDescs_[p] = working_.at(p);
        if (working_.at(p) != fileDescs_.at(p))
            fileDescs_[p] = working_.at(p);
    }
    return true;
}

bool UploadRAFileDescs(const QString& ip, const QString& password, const RADescs& descs, QString& message)
{
    if (!AddressDefined(ip)) {
        message = kNotDefined;
        return false;
    }
    bool done = false;
    QString scratch;
    Attempt({kModule, "UpdateDescriptions"}, [&] {
        const int fileNo = kRAListFileNo;
        const int transferType = FileIsASCII(fileNo) ? IFtpClient::kAscii : IFtpClient::kBinary;
        RADescs clean = NewRADescs();
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase && p < descs.size(); ++p)
            clean[p] = CleanDescription(descs.at(p));

        // A fresh name of our own in the per-user folder, created exclusively.
        scratch = GetTempFileName(DataFolder(), kRAFileDescsName, QStringLiteral("tmp"));
        if (scratch.isEmpty() || !WriteRAFileDescs(scratch, clean)) {
            message = kNoLocalFile;
            return;
        }
        if (!QMBIsStillThere()) {
            message = kNoTalk;
            return;
        }
        std::unique_ptr<IFtpClient> ftp = NewFtpClient();
        struct EndSession {
            IFtpClient* ftp;
            ~EndSession()
            {
                if (ftp) {
                    ftp->CancelCommand();
                    ftp->Disconnect();
                }
            }
        } end{ftp.get()};
        if (!ftp || !ftp->Connect(ip, password, FtpModeSetting())) {
            message = kNoConnect;
            return;
        }
        if (!ftp->PutFile(scratch, kRAFileDescsName, transferType)) {
            message = kNoTransfer;
            return;
        }
        if (!modQMBCommands::SendBlankCommand()) {
            message = kNoTalk;
            return;
        }
        const QString take = QStringLiteral("04") + QStringLiteral("%1").arg(fileNo, 2, 10, QLatin1Char('0'));
        if (!modQMBCommands::ProcessQMBCommand(take) || !modQMBCommands::ValidPrompt()) {
            message = kNoTalk;
            return;
        }
        modQMBCommands::SendBlankCommand();
        if (!modQMBCommands::SendSaveToEEProm()) {
            message = kNoCommit;
            return;
        }
        done = true;
    });
    if (!scratch.isEmpty())
        RemoveFile(scratch);
    return done;
}

} // namespace qmb
