#pragma once
// Block transfer of one controller file in checksummed 128-byte blocks, in
// both directions, over whichever transport the link uses.
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>

namespace qmb::modQMBFileXFer {

inline constexpr std::uint8_t SOH = 1;
inline constexpr std::uint8_t EOT = 4;
inline constexpr std::uint8_t ACK = 6;
inline constexpr std::uint8_t NAK = 21;
inline constexpr int kBlockSize = 128;
inline constexpr int kMaxBlocks = 255;

/// File number -> bare file name ("" when the number names no file).
using FileNameTable = std::function<QString(int fileNo)>;
/// Where the transfer finds names: the set's final names (sent) and the
/// temporary twins (received). The file-set catalogue registers its tables here.
void SetBlockTransferNames(FileNameTable finalNames, FileNameTable twinNames);

/// The most bytes one transfer carries (block numbers do not wrap).
inline constexpr qint64 kMaxFileBytes = qint64(kMaxBlocks) * kBlockSize;

/// True when folder & final name of fileNo exists and fits one transfer;
/// otherwise the cause is set, so a caller refuses the file before its
/// command goes out.
bool FileFitsTransfer(const QString& folder, int fileNo);
/// Sends folder & final name of fileNo; True when the whole file was accepted.
/// Called right after the prompt of "04nn": the receiver's answer that came
/// since is kept and read, not thrown away.
bool SendFile(const QString& folder, int fileNo);
/// As FileFitsTransfer, for a file read before: bytes are the file's, name
/// tells the cause.
bool BytesFitTransfer(const QByteArray& bytes, const QString& name);
/// As SendFile, for a file read before (name only tells the cause): what
/// goes out is those bytes, whatever the file holds by now.
bool SendBytes(const QByteArray& bytes, const QString& name);
/// Sends block k (its first c bytes of the block buffer), repeated until ACK; at most 11 sends.
bool Sent_Packet(int k, int c);
/// The receiver's answer: ACK, NAK, or 255 when neither came in time.
std::uint8_t GetAckNak();
/// Sends EOT until it is acknowledged within the wait counted from the first EOT.
bool SendEndOfFile();
/// Starts a receive with NAKs until a block begins; at most 11 NAKs. The
/// cause of a failure names the final name of fileNo where it has one.
/// With endCounts, an end of file in place of the first block also counts
/// as the start: the sender holds the file empty, and ReceiveFile then
/// takes that end and writes the file with nothing in it.
bool SignalToReceiveFile(int fileNo = -1, bool endCounts = false);
/// Receives into folder & twin name of fileNo; True when EOT arrived.
bool ReceiveFile(const QString& folder, int fileNo);

enum class PacketVerdict { Written, Repeat, Refused };
/// Judges the packet at the head of the queue (SOH and 132 bytes queued).
PacketVerdict ValidData(QFile& file, int expected);

} // namespace qmb::modQMBFileXFer
