#pragma once
// What the SMDR Options window loads and stores: the single SMDR row (where
// call records go over UDP and multicast) and the print-category byte.
#include <QString>
#include <array>
#include <optional>

namespace qmb
{

inline constexpr int kSmdrPrimary = 0;
inline constexpr int kSmdrSecondary = 1;
inline constexpr int kSmdrMulticast = 2;
inline const QString kNoAddress = QStringLiteral("0.0.0.0");

/// The stored row.
struct SmdrRow {
    std::array<bool, 3> send{};     ///< primary, secondary, multicast
    std::array<QString, 3> address; ///< same order; "0.0.0.0" for none
    int ttl = 1;
};
/// The first SMDR row (throws DbError, also when there is none).
SmdrRow ReadSmdr();

/// The time to live typed: a value 1..255 of digits only, else none.
std::optional<int> ParseTtl(const QString& text);

/// What a save does with one address box.
struct SmdrAddress {
    bool refused = false;         ///< sending is on and the text is no valid address
    std::optional<QString> store; ///< the address to write (none: keep the stored one)
};
/// The trimmed text of a box: canonical when valid; "0.0.0.0" for an empty
/// box with sending off; an invalid text with sending off keeps the stored one.
SmdrAddress CheckSmdrAddress(const QString& text, bool sending, bool multicast);

/// The print categories shown in the window.
struct SmdrPrint {
    bool normal = false, sysMsg = false, emergency = false, security = false, hardware = false;
};
/// The print byte: the five category bits (security only with security,
/// hardware only on enhanced systems); the upper bits stay clear.
int SmdrPrintByte(const SmdrPrint& p, bool enhanced, bool hasSecurity);
/// The categories a stored byte holds.
SmdrPrint SmdrPrintFromByte(int byte);

/// The edits a save writes.
struct SmdrEdits {
    std::array<bool, 3> send{};
    std::array<std::optional<QString>, 3> address;
    int ttl = 1;
    std::optional<int> printByte; ///< none: FILETYPE is left alone
};
/// Writes the row; a secondary equal to the primary (other than
/// "0.0.0.0") is then cleared with its sending turned off. Throws DbError.
void StoreSmdr(const SmdrEdits& e);

} // namespace qmb
