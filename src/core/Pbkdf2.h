#pragma once
// PBKDF2 (RFC 8018) over Qt Core's HMAC, for the login's password hashes:
// Qt's own, in the network library, would load that library and the dozen
// it needs at every start of the program.
#include <QByteArray>
#include <QCryptographicHash>

namespace qmb
{

/// The first length bytes of PBKDF2 with HMAC over algorithm; rounds below
/// 1 or a length below 1 give an empty key.
QByteArray DeriveKeyPbkdf2(QCryptographicHash::Algorithm algorithm, const QByteArray& password,
                           const QByteArray& salt, int rounds, int length);

} // namespace qmb
