#pragma once
// Station numbering and the dialled-code rule. Every card slot owns 24
// station identifiers ((slot - 1) * 24 + point, 1 to 360) whatever card it
// holds. The dialling plan is prefix-free: no dialled code of a station or
// an admin station may begin another, and a code equal to another clashes.
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace qmb {

/// Room for every station and every admin station of the largest system.
inline constexpr int kMaxArchConflicts = 364;

/// One stored code that clashes with a proposed code.
struct ArchConflict {
    std::int16_t Id = 0;      ///< DEFINEDARCH.DArchID, or ADMIN.AdminID for an admin station
    std::int16_t StnNum = 0;  ///< the station's order number, or the AdminID again
    QString Arch;             ///< the clashing code as stored
};

/// Card slot of a station identifier (0 for identifier 0).
std::int16_t GetBoardNum(std::int16_t id);
/// Point 1 to 24 of a station identifier.
std::int16_t GetBoardPort(std::int16_t id);
/// Card letter of the station's slot; "" when the slot lies outside the table.
QString GetCardLetter(std::span<const QString> slotLetters, std::int16_t id);

/// The station's dialled code, "" when it has none.
QString GetArchNum(std::int16_t id);
/// The identifier of the first station with that code, 0 when none.
std::int16_t GetArchPort(const QString& code);
/// The station's order number, 0 when it has no row.
std::int16_t GetDArchStn(std::int16_t id);
/// Fills table[id - 1] with every station's order number (the table is made
/// 360 entries long first). False when there are no stations or a row has a
/// bad identifier.
bool GetDArchStnNumbers(std::vector<std::int16_t>& table);
/// On types that number their stations: numbers the station points of the
/// station cards 1, 2, 3 … in slot and point order, every other identifier 0.
bool RenumberDArchStn(std::span<const QString> slotLetters, std::int16_t sysType);

/// Lists the stored codes that clash with newCode: admin stations first (in
/// use by the system type), and stations only when no admin clashes. The
/// entry whose code is oldCode is the one being replaced and never clashes.
/// clear starts a new list; without it, codes already listed are not added
/// again, so one list gathers the conflicts of a batch. Codes are compared
/// without regard to case. Answers 0 (none), 1 (stations) or 2 (admins).
std::int16_t FindConflicts(const QString& newCode, const QString& oldCode, bool clear, std::int16_t sysType,
                           std::vector<ArchConflict>& list, std::int16_t& count);
/// True when the code is among entries 0 to count - 1.
bool InConflicts(const QString& code, const std::vector<ArchConflict>& list, std::int16_t count);
/// Clears the codes of the listed stations, and those codes from the special lists.
void RemoveConflicts(const std::vector<ArchConflict>& list, std::int16_t count);

} // namespace qmb
