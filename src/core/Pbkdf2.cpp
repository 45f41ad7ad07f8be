/*
 * Derives a key block by block, each block the XOR of a chain of HMAC results.
 */
#include "core/Pbkdf2.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace qmb
{

QByteArray DeriveKeyPbkdf2(QCryptographicHash::Algorithm algorithm, const QByteArray& password,
                           const QByteArray& salt, int rounds, int length)
{
    if (rounds < 1 || length < 1)
        return {};
    QMessageAuthenticationCode hmac(algorithm, password);
    QByteArray key;
    QByteArray blockIndex(4, '\0');
    // Block numbers start at 1 and follow the salt as four big-endian bytes.
    for (quint32 block = 1; key.size() < length; ++block) {
        hmac.reset();
        hmac.addData(salt);
        qToBigEndian(block, blockIndex.data());
        hmac.addData(blockIndex);
        QByteArray u = hmac.result();
        QByteArray sum = u;
        // Starts at 1 because the salted HMAC above is the first round.
        for (int i = 1; i < rounds; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype j = 0; j < sum.size(); ++j)
                sum[j] = char(sum[j] ^ u[j]);
        }
        key += sum;
    }
    // With SHA-1's 20-byte blocks, length 32 makes 40 bytes, cut here.
    return key.left(length);
}

} // namespace qmb
