#include "link/modQMBFileXFer.h"

#include "link/LinkTimings.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/clsTimer.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace qmb::modQMBFileXFer {

namespace {

constexpr int kMaxRetries = 10; // one block or NAK goes out at most 11 times

std::array<std::uint8_t, kBlockSize> BlockBuffer{};
/// The block a receive wrote last; a repeat must carry the same bytes.
std::array<std::uint8_t, kBlockSize> LastWritten{};

FileNameTable& finalNames()
{
    static FileNameTable t;
    return t;
}

FileNameTable& twinNames()
{
    static FileNameTable t;
    return t;
}

QString nameOf(const FileNameTable& table, int fileNo)
{
    return (table && fileNo >= 0 && fileNo <= 51) ? table(fileNo) : QString();
}

void cause(const QString& text)
{
    modQMBCommands::SetLastLinkFailure(text);
}

bool linkClosed()
{
    return !modWinCom::Current().isOpen();
}

/// The cause of a transfer of the named file that stopped: the closed
/// connection when it was closed, else the given text.
void stoppedCause(const QString& text, const QString& name, bool sending)
{
    if (linkClosed())
        cause(QStringLiteral("The connection to the controller was closed while %1 was being %2.")
                  .arg(name, sending ? QStringLiteral("sent") : QStringLiteral("received")));
    else
        cause(text);
}

/// A file of the size fits a transfer in blocks; else the cause says so.
bool sizeFits(qint64 size, const QString& name)
{
    if (size > kMaxFileBytes) {
        cause(QStringLiteral("The file %1 is too large to send.").arg(name));
        return false;
    }
    return true;
}

/// Throws away whatever comes until the line has been quiet for a moment.
void SettleLine()
{
    CircularByteArray& q = ReceiveQueue();
    q.ClearArray();
    clsTimer quiet, all;
    quiet.StartTimer();
    all.StartTimer();
    while (quiet.Elapsed() <= Timings().eotSettleMs && all.Elapsed() <= Timings().charWaitMs) {
        LinkIdle(Timings().passMs);
        DoEvents();
        if (q.Size() > 0) {
            q.ClearArray();
            quiet.StopTimer();
            quiet.StartTimer();
        }
    }
}

} // namespace

void SetBlockTransferNames(FileNameTable finals, FileNameTable twins)
{
    finalNames() = std::move(finals);
    twinNames() = std::move(twins);
}

bool FileFitsTransfer(const QString& folder, int fileNo)
{
    const QString name = nameOf(finalNames(), fileNo);
    const QFileInfo info(folder + name);
    if (name.isEmpty() || !info.isFile()) {
        cause(
            QStringLiteral("The file %1 to send was not found.").arg(name.isEmpty() ? QString::number(fileNo) : name));
        return false;
    }
    return sizeFits(info.size(), name);
}

bool BytesFitTransfer(const QByteArray& bytes, const QString& name) { return sizeFits(bytes.size(), name); }

bool SendFile(const QString& folder, int fileNo)
{
    bool result = false;
    Attempt({"modQMBFileXFer", "SendFile"}, [&] {
        const QString name = nameOf(finalNames(), fileNo);
        const QString path = folder + name;
        if (name.isEmpty() || !QFileInfo(path).isFile()) {
            cause(QStringLiteral("The file %1 to send was not found.").arg(name.isEmpty() ? QString::number(fileNo) : name));
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            cause(QStringLiteral("The file %1 could not be read.").arg(name));
            return;
        }
        // One block more than a transfer carries is enough to refuse it.
        const QByteArray bytes = file.read(kMaxFileBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            cause(QStringLiteral("The file %1 could not be read.").arg(name));
            return;
        }
        result = SendBytes(bytes, name);
    });
    return result;
}

bool SendBytes(const QByteArray& bytes, const QString& name)
{
    bool result = false;
    Attempt({"modQMBFileXFer", "SendFile"}, [&] {
        // The queue is not emptied first: the command's prompt has been read,
        // so what is queued came after it, and on a slow machine the
        // controller's ready NAK is already there. Thrown away, it would cost
        // a wait for its repeat, or the send when no repeat comes in time.
        const qint64 size = bytes.size();
        const qint64 blocks = size / kBlockSize + (size % kBlockSize ? 1 : 0);
        // Block numbers do not wrap: refuse before the controller gets a partial file.
        if (blocks > kMaxBlocks) {
            cause(QStringLiteral("The file %1 is too large to send.").arg(name));
            throw std::runtime_error("file needs more than 255 blocks");
        }
        if (GetAckNak() != NAK) {
            stoppedCause(QStringLiteral("The controller did not get ready to receive %1.").arg(name), name, true);
            return;
        }
        for (int k = 1; k <= blocks; ++k) {
            const qint64 at = qint64(k - 1) * kBlockSize;
            const int c = static_cast<int>(std::min<qint64>(kBlockSize, size - at));
            BlockBuffer.fill(0);
            std::copy_n(bytes.constData() + at, c, reinterpret_cast<char*>(BlockBuffer.data()));
            if (!Sent_Packet(k, c)) {
                stoppedCause(QStringLiteral("Block %1 of %2 was not accepted.").arg(k).arg(name), name, true);
                return;
            }
        }
        result = SendEndOfFile();
        if (!result)
            stoppedCause(QStringLiteral("The end of %1 was not acknowledged.").arg(name), name, true);
        else
            modQMBCommands::NoteTransferEnded(name);
    });
    return result;
}

bool Sent_Packet(int k, int c)
{
    bool ok = false;
    Attempt({"modQMBFileXFer", "Sent_Packet"}, [&] {
        if (k < 1 || k > kMaxBlocks || c < 1 || c > kBlockSize)
            throw std::runtime_error("block number out of range");
        bool unanswered = false;
        for (int tries = 0;;) {
            modWinCom::LoadByteArray(0, SOH);
            modWinCom::LoadByteArray(1, static_cast<std::uint8_t>(k));
            modWinCom::LoadByteArray(2, static_cast<std::uint8_t>(255 - k));
            unsigned sum = 0;
            for (int i = 0; i < kBlockSize; ++i) {
                const std::uint8_t b = i < c ? BlockBuffer[static_cast<std::size_t>(i)] : 0;
                modWinCom::LoadByteArray(3 + i, b);
                sum += b;
            }
            modWinCom::LoadByteArray(131, static_cast<std::uint8_t>(sum % 256));
            ReceiveQueue().ClearArray();
            modWinCom::putbyteArray();
            const std::uint8_t answer = GetAckNak();
            if (answer == ACK) {
                // After a send that went unanswered, the answer to the first
                // copy and the one to the repeat may both come: the second
                // must not pass for the answer to the next block or the EOT.
                if (unanswered)
                    SettleLine();
                ok = true;
                return;
            }
            if (answer != NAK)
                unanswered = true;
            if (++tries > kMaxRetries || linkClosed())
                return;
        }
    });
    return ok;
}

std::uint8_t GetAckNak()
{
    std::uint8_t answer = 255;
    Attempt({"modQMBFileXFer", "GetAckNak"}, [&] {
        clsTimer t;
        t.StartTimer();
        std::int64_t last = 0;
        for (;;) {
            DoEvents();
            if (ReceiveQueue().Size() > 0) {
                const std::uint8_t b = ReceiveQueue().Deq();
                if (b == ACK || b == NAK) {
                    answer = b;
                    return;
                }
            } else if (linkClosed()) {
                return;
            }
            if (last > Timings().charWaitMs) {
                t.StopTimer();
                return;
            }
            LinkIdle(Timings().passMs);
            last = t.Elapsed();
        }
    });
    return answer;
}

bool SendEndOfFile()
{
    bool ok = false;
    Attempt({"modQMBFileXFer", "SendEndOfFile"}, [&] {
        clsTimer t;
        t.StartTimer();
        std::int64_t last = 0;
        const QString eot(QChar(static_cast<char16_t>(EOT)));
        // Only an answer that comes after the EOT went out is its answer.
        ReceiveQueue().ClearArray();
        modWinCom::PutString(eot);
        // What came during the last pause is looked at before the time is
        // judged, as in every other wait of the link.
        for (;;) {
            DoEvents();
            if (ReceiveQueue().Size() > 0) {
                const std::uint8_t b = modWinCom::GetByte();
                ReceiveQueue().ClearArray();
                if (b == NAK) {
                    modWinCom::PutString(eot);
                } else if (b == ACK) {
                    ok = true;
                    return;
                }
            } else if (linkClosed()) {
                break;
            }
            if (last > Timings().charWaitMs)
                break;
            LinkIdle(Timings().passMs);
            last = t.Elapsed();
        }
        t.StopTimer();
        ReceiveQueue().ClearArray();
    });
    return ok;
}

bool SignalToReceiveFile(int fileNo, bool endCounts)
{
    bool ok = false;
    Attempt({"modQMBFileXFer", "SignalToReceiveFile"}, [&] {
        const QString name = nameOf(finalNames(), fileNo);
        ReceiveQueue().ClearArray();
        modWinCom::putbyte(NAK);
        int tries = 0;
        clsTimer t;
        t.StartTimer();
        std::int64_t last = 0;
        for (;;) {
            DoEvents();
            if (ReceiveQueue().Size() > 0 &&
                (modWinCom::GetByte() == SOH || (endCounts && modWinCom::GetByte() == EOT))) {
                ok = true;
                return;
            }
            // Nothing more can come over a closed connection.
            if (ReceiveQueue().Size() == 0 && linkClosed()) {
                cause(name.isEmpty() ? QStringLiteral("The connection to the controller was closed.")
                                     : QStringLiteral("The connection to the controller was closed before %1 began.")
                                           .arg(name));
                return;
            }
            if (last > Timings().nakRetryMs) {
                t.StopTimer();
                if (++tries > kMaxRetries) {
                    ReceiveQueue().ClearArray();
                    cause(name.isEmpty() ? QStringLiteral("The controller did not start sending the file.")
                                         : QStringLiteral("The controller did not start sending %1.").arg(name));
                    return;
                }
                ReceiveQueue().ClearArray();
                modWinCom::putbyte(NAK);
                t.StartTimer();
            }
            last = t.Elapsed();
            LinkIdle(Timings().passMs);
        }
    });
    return ok;
}

PacketVerdict ValidData(QFile& file, int expected)
{
    PacketVerdict verdict = PacketVerdict::Refused;
    try {
        CircularByteArray& q = ReceiveQueue();
        q.Deq(); // SOH, tested by the caller
        const int n = q.Deq();
        const int complement = q.Deq();
        // A repeat of the block written last is judged as any packet: one
        // flipped bit in the number of a new block must not pass for a
        // repeat and end the file a block short.
        const bool repeat = n == expected - 1 && expected > 1;
        if (n != expected && !repeat)
            return PacketVerdict::Refused;
        if (n + complement != 255)
            return PacketVerdict::Refused;
        std::array<std::uint8_t, kBlockSize> data{};
        unsigned sum = 0;
        for (auto& b : data) {
            b = q.Deq();
            sum += b;
        }
        if (q.Deq() != static_cast<std::uint8_t>(sum % 256))
            return PacketVerdict::Refused;
        if (repeat)
            return data == LastWritten ? PacketVerdict::Repeat : PacketVerdict::Refused;
        BlockBuffer = data;
        if (file.write(reinterpret_cast<const char*>(BlockBuffer.data()), kBlockSize) != kBlockSize) {
            // A full disk is the user's to sort out; anything else is a fault worth a row.
            if (file.error() != QFileDevice::ResourceError)
                ReportError(0, file.errorString(), Ctx().ProgramName, QStringLiteral("modQMBFileXFer"),
                            QStringLiteral("ValidData"));
            return PacketVerdict::Refused;
        }
        LastWritten = BlockBuffer;
        verdict = PacketVerdict::Written;
    } catch (const std::exception& e) {
        ReportException({"modQMBFileXFer", "ValidData"}, e);
        verdict = PacketVerdict::Refused;
    }
    return verdict;
}

bool ReceiveFile(const QString& folder, int fileNo)
{
    bool result = false;
    const bool ran = Attempt({"modQMBFileXFer", "ReceiveFile"}, [&] {
        const QString name = nameOf(twinNames(), fileNo);
        if (name.isEmpty()) {
            cause(QStringLiteral("File number %1 has no name.").arg(fileNo));
            return;
        }
        // The user knows the file by its own name, not by its twin's.
        const QString shown = nameOf(finalNames(), fileNo).isEmpty() ? name : nameOf(finalNames(), fileNo);
        const QString path = folder + name;
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            cause(QStringLiteral("The old file %1 could not be removed.").arg(name));
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            cause(QStringLiteral("The file %1 could not be written.").arg(name));
            return;
        }
        CircularByteArray& q = ReceiveQueue();
        int expected = 1;
        int idleCount = 0;
        clsTimer idle, block;
        idle.StartTimer();
        block.StartTimer();
        std::int64_t lastIdle = 0;
        std::int64_t lastBlock = block.Elapsed();
        const QString ackText(QChar(static_cast<char16_t>(ACK)));
        const QString nakText(QChar(static_cast<char16_t>(NAK)));
        // Bytes that begin with neither a packet's start nor a lone EOT are
        // a damaged packet: they are thrown away until the line is quiet (the
        // sender then waits for an answer), and a NAK asks for it again.
        bool damaged = false;
        clsTimer quiet;
        // A lone EOT is answered once with NAK: a sender that has ended the
        // file sends EOT again, and that second one ends it at once. A stray
        // 4 on the line, or the number of a packet whose start byte was lost,
        // gets a packet (the one asked for again) or nothing behind the NAK
        // instead. With nothing at all behind it for a moment, the first EOT
        // counts by itself, for a sender that does not repeat it.
        bool endAsked = false;
        clsTimer asked;
        const auto endOfFile = [&] {
            q.ClearArray();
            modWinCom::putbyte(ACK);
            file.close();
            result = file.error() == QFileDevice::NoError;
            if (!result)
                cause(QStringLiteral("The file %1 could not be written.").arg(name));
            else
                modQMBCommands::NoteTransferEnded(shown);
        };
        for (;;) {
            DoEvents();
            const int queued = q.Size();
            const std::uint8_t head = modWinCom::GetByte();
            if (endAsked && (queued == 0 || (queued == 1 && head == EOT))) {
                if (queued == 1 || asked.Elapsed() > Timings().eotSettleMs) {
                    endOfFile();
                    return;
                }
            } else if (damaged) {
                if (queued > 0) {
                    q.ClearArray();
                    quiet.StopTimer();
                    quiet.StartTimer();
                } else if (quiet.Elapsed() > Timings().eotSettleMs) {
                    quiet.StopTimer();
                    damaged = false;
                    modWinCom::PutString(nakText);
                }
            } else if (queued == 1 && head == EOT) {
                q.ClearArray();
                modWinCom::putbyte(NAK);
                endAsked = true;
                asked.StartTimer();
            } else if (queued > 0 && head == SOH && queued < LinkTransport::kPacketSize) {
                if (lastBlock > Timings().blockStallMs) {
                    block.StopTimer();
                    q.ClearArray();
                    modWinCom::putbyte(NAK);
                    block.StartTimer();
                }
                lastBlock = block.Elapsed();
            } else if (queued > 0 && head == SOH) {
                const PacketVerdict v = ValidData(file, expected);
                q.ClearArray();
                if (v == PacketVerdict::Refused) {
                    modWinCom::PutString(nakText);
                } else {
                    if (v == PacketVerdict::Written)
                        ++expected;
                    modWinCom::PutString(ackText);
                    idleCount = 0;
                }
                idle.StartTimer();
                lastIdle = idle.Elapsed();
                block.StopTimer();
                block.StartTimer();
                lastBlock = 0;
            } else if (queued > 0) {
                q.ClearArray();
                damaged = true;
                quiet.StartTimer();
            }
            if (queued > 0 && !(queued == 1 && head == EOT))
                endAsked = false;
            // Nothing more can come over a closed connection.
            if (queued == 0 && linkClosed())
                break;
            if (lastIdle > Timings().idlePeriodMs) {
                idle.StopTimer();
                if (++idleCount > kMaxRetries)
                    break;
                idle.StartTimer();
            }
            lastIdle = idle.Elapsed();
            LinkIdle(Timings().passMs);
        }
        q.ClearArray();
        file.close();
        stoppedCause(QStringLiteral("The controller stopped sending %1.").arg(shown), shown, false);
    });
    return ran && result;
}

} // namespace qmb::modQMBFileXFer
