// The digest a journal keeps of a file's bytes is the one earlier builds
// wrote with Qt's SHA-256, whole or given piece by piece, at every length
// where the padding of the last block changes.
#include "fileset/ContentDigest.h"
#include "fileset/recovery/JournalFormat.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

/// Bytes that differ from block to block, so that a block dropped or
/// repeated changes the digest.
QByteArray patterned(qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST(ContentDigestTest, EqualsQtsSha256AtEveryPaddingBoundary)
{
    for (const qsizetype n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1 << 20}) {
        SCOPED_TRACE(n);
        const QByteArray bytes = patterned(n);
        const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        EXPECT_EQ(ContentDigest(bytes).toHex(), expected.toHex());
        EXPECT_EQ(JournalDigest(bytes).toHex(), expected.toHex());
        // Pieces that cut blocks anywhere, and an empty piece among them.
        for (const qsizetype piece : {1, 7, 64, 65 * 1024}) {
            ContentDigester digester;
            digester.add({});
            for (qsizetype at = 0; at < n; at += piece)
                digester.add(QByteArrayView(bytes).sliced(at, std::min(piece, n - at)));
            EXPECT_EQ(digester.result().toHex(), expected.toHex()) << "in pieces of " << piece;
        }
    }
}

TEST(ContentDigestTest, KnownAnswer)
{
    EXPECT_EQ(ContentDigest("abc").toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}
