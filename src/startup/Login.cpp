/*
 * Stores the login password as a salted PBKDF2 key in the first SYSTEM row and checks typed
 * passwords against it. ChangeSysPswd writes the scheme, round count and key as one text, with the
 * salt beside it. VerifyPassword takes that text apart, derives a key from the typed password with
 * the stored salt and rounds, and compares the results. As the round count is stored with each
 * key, a new default does not invalidate older records.
 */
#include "startup/Login.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

#include <algorithm>

namespace qmb
{

namespace
{

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
int testRounds = 0; // 0: the program's own count

/// Compares without an early exit, so timing tells nothing about the prefix.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Starts from the difference in length, so that a text which is merely the beginning of the
    // other does not match; the loop covers only the shorter length.
    unsigned diff = unsigned(a.size() ^ b.size());
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        diff |= unsigned(quint8(a[i]) ^ quint8(b[i]));
    return diff == 0;
}

struct Stored {
    QVariant hash;
    QVariant salt;
    /// Both null (or an empty hash) means no password is set.
    bool passwordSet() const { return !hash.isNull() && !hash.toString().isEmpty(); }
};

Stored readStoredOrThrow()
{
    // The column names mislead: QuorelID holds the hash text and Password holds the salt.
    QSqlQuery q = SysDb().exec(QStringLiteral("SELECT QuorelID, Password FROM SYSTEM ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    return Stored{q.value(0), q.value(1)};
}

bool readStored(Stored& out, const char* procedure)
{
    return Attempt({"modQMBTool", procedure}, [&] { out = readStoredOrThrow(); });
}

/// PBKDF2 with HMAC-SHA256: OpenSSL's derivation, some five times quicker
/// than Qt's, which gives the same key; Qt's where OpenSSL's fails (it can
/// only for want of memory).
QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int rounds)
{
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), rounds,
                          EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char*>(key.data())) == 1)
        return key;
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, rounds, kKeyLength);
}

} // namespace

int PasswordRounds()
{
    return testRounds > 0 ? testRounds : kPasswordRounds;
}

void SetPasswordRoundsForTests(int rounds)
{
    // Zero or less restores the program's own count. The lower limit keeps a hash made in a test
    // within what VerifyPassword accepts.
    testRounds = rounds > 0 ? std::clamp(rounds, kMinPasswordRounds, kPasswordRounds) : 0;
}

QString HashPassword(const QString& password, const QByteArray& salt, int rounds)
{
    const QByteArray key = deriveKey(password.toUtf8(), salt, rounds);
    // Neither the number nor Base64 contains a dollar sign, so splitting at it gives exactly three
    // parts.
    return kScheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$') +
           QString::fromLatin1(key.toBase64());
}

bool PasswordIsSet()
{
    Stored s;
    // False also when the record could not be read, not only when no password is set.
    return readStored(s, "GetPswd") && s.passwordSet();
}

PasswordCheck VerifyPassword(const QString& typed)
{
    Stored s;
    // A missing password is refused, not accepted; a caller has to ask PasswordIsSet to tell the
    // cases apart.
    if (!readStored(s, "GetPswd") || !s.passwordSet())
        return PasswordCheck::Refused;
    const QStringList parts = s.hash.toString().split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != kScheme)
        return PasswordCheck::Unusable;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // Checked before any derivation, so a damaged count cannot cause an enormous run.
    if (!ok || rounds < kMinPasswordRounds || rounds > kMaxPasswordRounds)
        return PasswordCheck::Unusable;
    const QByteArray salt = QByteArray::fromBase64(s.salt.toString().toLatin1());
    const QString computed = HashPassword(typed, salt, rounds);
    return sameBytes(computed.toLatin1(), s.hash.toString().toLatin1()) ? PasswordCheck::Accepted
                                                                        : PasswordCheck::Refused;
}

bool CheckPassword(const QString& typed)
{
    return VerifyPassword(typed) == PasswordCheck::Accepted;
}

QString UnusablePasswordText()
{
    return QStringLiteral("The stored login password cannot be checked: its record in the system database is "
                          "damaged. The login is refused.");
}

void ChangeSysPswd(const QString& password)
{
    // An empty password leaves both values null, which passwordSet reads as no password.
    QVariant hash; // null: no password
    QVariant salt;
    if (!password.isEmpty()) {
        QByteArray raw(kSaltLength, Qt::Uninitialized);
        // Every change draws a new salt, so the same password gives a different hash each time.
        QRandomGenerator::system()->generate(raw.begin(), raw.end());
        salt = QString::fromLatin1(raw.toBase64());
        hash = HashPassword(password, raw, PasswordRounds());
    }
    Attempt({"modQMBTool", "ChangeSysPswd"}, [&] {
        const Db db = SysDb();
        const QVariant first = db.scalar(QStringLiteral("SELECT rowid FROM SYSTEM ORDER BY rowid LIMIT 1"));
        if (first.isNull())
            throw DbError(3021, QStringLiteral("No current record."));
        // Hash and salt are written in one statement, because either is useless without its
        // partner.
        db.exec(QStringLiteral("UPDATE SYSTEM SET QuorelID = ?, Password = ? WHERE rowid = ?"), {hash, salt, first});
    });
}

} // namespace qmb
