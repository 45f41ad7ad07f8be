// The SHA-256 digest a save's journal keeps of each file it moves, and the
// recovery compares: computed by libcrypto, which uses the processor's own
// instructions for it where there are any.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace qmb {

/// The 32-byte SHA-256 digest of the bytes.
QByteArray ContentDigest(QByteArrayView bytes);

/// The same digest of bytes given piece by piece.
class ContentDigester {
public:
    ContentDigester();
    ~ContentDigester();
    ContentDigester(const ContentDigester&) = delete;
    ContentDigester& operator=(const ContentDigester&) = delete;

    void add(QByteArrayView piece);
    /// The digest of all pieces added (empty where libcrypto failed, which
    /// no file's recorded digest matches); the digester is spent after it.
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace qmb
