#pragma once
// What both transports share: the one receive queue, the packet buffer of the
// block transfer, and the read operations, which only ever look at the queue.
// A transport adds how bytes are written, purged and moved into the queue.
#include "link/CircularByteArray.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace qmb {

/// Bytes and characters map one to one in the controller's code page
/// (Windows-1252), as the controller counts them.
QString BytesToText(const QByteArray& bytes);
/// False when a character has no byte in that code page.
bool TextToBytes(const QString& text, QByteArray& out);

class LinkTransport {
public:
    static constexpr int kPacketSize = 132;

    explicit LinkTransport(CircularByteArray& queue) : queue_(queue) {}
    virtual ~LinkTransport() = default;
    LinkTransport(const LinkTransport&) = delete;
    LinkTransport& operator=(const LinkTransport&) = delete;

    /// The controller password that logged in over this link.
    QString Password;

    /// Writes a text, one byte per character. The serial link first discards
    /// what its driver has received (never what it still has to send); the
    /// network link sends only while connected.
    virtual void PutString(const QString& text) = 0;
    /// Writes one byte (same rules as PutString).
    virtual void putbyte(std::uint8_t b) = 0;
    /// Writes the 132-byte packet; nothing is discarded first.
    virtual void putbyteArray() = 0;
    /// Closes the link.
    virtual void Destroy() = 0;
    /// True while bytes written would reach the controller.
    virtual bool isOpen() const = 0;
    /// 7 while the link can carry bytes, 0 when closed (other values: on the way).
    virtual int GetState() const = 0;
    /// Discards what the driver has received (nothing on a socket).
    virtual void Purge() = 0;
    /// Waits for a line holding expected (rules differ per transport).
    virtual bool GetString(const QString& expected, int limitMs) = 0;

    void LoadByteArray(int slot, std::uint8_t b);
    const std::array<std::uint8_t, kPacketSize>& packet() const { return packet_; }

    /// Next queued byte as a one-character text, or "" after limitMs.
    QString GetChar(int limitMs);
    /// One line up to and including terminator, or what came before a silent gap.
    QString GetStringTillChar(std::uint8_t terminator);
    /// A line that may span silent gaps while the total stays within limitMs;
    /// a lone "?" followed by a gap ends it early.
    QString GetStringTillCharTimed(std::uint8_t terminator, int limitMs);
    /// The first burst of bytes to arrive within limitMs, or "".
    QString GetCompleteString(int limitMs);
    /// The next queued byte without removing it; 255 when the queue is empty.
    std::uint8_t GetByte() const;
    /// The lines GetStringTillChar read since the last ClearLinesRead, joined
    /// (the last few thousand characters).
    const QString& LinesRead() const { return linesRead_; }
    void ClearLinesRead() { linesRead_.clear(); }

    CircularByteArray& queue() { return queue_; }

protected:
    CircularByteArray& queue_;
    std::array<std::uint8_t, kPacketSize> packet_{};
    QString linesRead_;
};

} // namespace qmb
