#pragma once
// The tool's own login password, kept in table SYSTEM of the system
// database. It is never stored as typed: QuorelID holds a salted PBKDF2 hash
// of it and Password the salt; both null means no password is set.
#include <QByteArray>
#include <QString>

namespace qmb
{

/// Longest password the windows accept.
inline constexpr int kMaxToolPasswordLength = 8;

/// True when a login password is set (the first SYSTEM row holds a hash).
/// A database failure is reported and answers false.
bool PasswordIsSet();

/// How a typed password compares with the stored one.
enum class PasswordCheck {
    Accepted, ///< the stored password, typed exactly (case and blanks included)
    Refused,  ///< another text, or no password is set
    Unusable, ///< the stored hash cannot be checked (damaged, or a round count out of range)
};

/// Compares the typed text with the stored password, in constant time.
PasswordCheck VerifyPassword(const QString& typed);

/// True when VerifyPassword accepts the typed text.
bool CheckPassword(const QString& typed);

/// What the login window tells the user when the stored hash cannot be checked.
QString UnusablePasswordText();

/// Stores a password (as hash and salt); "" removes it, so that no login is
/// asked any more. A failed write is reported and leaves the row as it was.
void ChangeSysPswd(const QString& password);

/// The stored hash text of a password with a salt: "pbkdf2-sha256$<rounds>$<base64>".
QString HashPassword(const QString& password, const QByteArray& salt, int rounds);

/// Rounds used for new hashes (PBKDF2-SHA256 as current guidance has it).
inline constexpr int kPasswordRounds = 600000;
/// Stored round counts outside this range are refused rather than run: a
/// damaged count must not keep the login busy for hours. Hashes stored with
/// the earlier count of 60,000 lie inside it.
inline constexpr int kMinPasswordRounds = 1000;
inline constexpr int kMaxPasswordRounds = 5000000;

/// Rounds new hashes take: kPasswordRounds, unless tests asked for fewer.
int PasswordRounds();
/// For tests, which store many passwords: new hashes take this many rounds
/// (held between kMinPasswordRounds and kPasswordRounds); 0 goes back to
/// kPasswordRounds. The program itself never calls it.
void SetPasswordRoundsForTests(int rounds);

} // namespace qmb
