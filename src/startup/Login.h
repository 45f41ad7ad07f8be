#pragma once
// The tool's own login password, kept in table SYSTEM of the system
// database. It is never stored as typed: QuorelID holds a salted PBKDF2 hash
// of it and Password the salt; both null means no password is set.
#include <QByteArray>
#include <QString>

namespace qmb {

/// Longest password the windows accept.
inline constexpr int kMaxToolPasswordLength = 8;

/// True when a login password is set (the first SYSTEM row holds a hash).
/// A database failure is reported and answers false.
bool PasswordIsSet();

/// True when the typed text is the stored password (compared exactly, case
/// and blanks included, in constant time). False when none is set.
bool CheckPassword(const QString& typed);

/// Stores a password (as hash and salt); "" removes it, so that no login is
/// asked any more. A failed write is reported and leaves the row as it was.
void ChangeSysPswd(const QString& password);

/// The stored hash text of a password with a salt: "pbkdf2-sha256$<rounds>$<base64>".
QString HashPassword(const QString& password, const QByteArray& salt, int rounds);

/// Rounds used for new hashes.
inline constexpr int kPasswordRounds = 60000;

} // namespace qmb
