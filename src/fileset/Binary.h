#pragma once
// The common form of the controller's binary files: a version byte at offset
// 0, then fixed-size records with no padding. Two-byte numbers are
// big-endian; names are 15 bytes, space-padded; dialled codes are arch chunks.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace qmb {

/// Width of a fixed-width name in the controller's files.
inline constexpr int kNameWidth = 15;

/// Sequential reader over a file's bytes. Never trusts the length: bytes past
/// the end of a short file read as 0.
class ByteReader {
public:
    explicit ByteReader(QByteArray data, int start = 0) : data_(std::move(data)), pos_(start) {}
    std::uint8_t byte()
    {
        if (pos_ >= 0 && pos_ < data_.size()) [[likely]]
            return std::uint8_t(data_.constData()[pos_++]);
        return pastTheEnd();
    }
    /// Big-endian 16-bit number.
    std::uint16_t be16();
    /// Little-endian 32-bit number (the controller's announcement lists).
    std::uint32_t le32();
    QByteArray bytes(int n);
    /// A 15-byte name: one character per byte of the code page (NUL
    /// included), trimmed.
    QString name(int width = kNameWidth);
    void skip(int n) { pos_ += n; }
    void seek(int pos) { pos_ = pos; }
    int pos() const { return pos_; }
    int size() const { return int(data_.size()); }
    /// True when a read went past the end of the data (or the reader found
    /// the data ended before its layout did).
    bool overran() const { return overran_; }
    /// The reader found the data shorter than its layout without reading
    /// past the end (a list whose end marker is missing).
    void markShort();
    const QByteArray& data() const { return data_; }

private:
    /// byte() before the start or past the end: 0, and the data is short.
    std::uint8_t pastTheEnd();

    QByteArray data_;
    int pos_;
    bool overran_ = false;
};

/// Number of readers that met the end of their data early, over the run.
/// Comparing it before and after reading a file tells whether the file was
/// shorter than its layout.
long ShortReadCount();

/// A value that does not fit its field; writers answer False when they meet it.
class FieldRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Sequential writer of a file's bytes. A value that does not fit its field
/// throws FieldRangeError, so a writer never stores a different value silently.
class ByteWriter {
public:
    void byte(long long v);
    void be16(long long v);
    void le32(std::uint32_t v);
    void bytes(const QByteArray& b) { out_.append(b); }
    /// Left-aligned, space-padded fixed-width name in the code page (longer
    /// names are cut).
    void name(const QString& text, int width = kNameWidth);
    void fill(int n, std::uint8_t value)
    {
        if (n > 0)
            out_.append(qsizetype(n), char(value));
    }
    int size() const { return int(out_.size()); }
    const QByteArray& data() const { return out_; }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

/// The dialled code held in a two-byte arch chunk; "" for FF FF or an all-zero code.
QString DecodeArchChunk(std::uint8_t b0, std::uint8_t b1);
/// The arch chunk of a dialled code (last four characters, right-aligned).
QByteArray MakeArchChunk(const QString& code);

} // namespace qmb
