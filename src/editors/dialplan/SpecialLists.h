#pragma once
// The two special code lists (A and B) of 18 codes each: reading, storing
// and the test of one typed code.
#include <QString>
#include <QStringList>
#include <array>

namespace qmb
{

inline constexpr int kSpecialListSize = 18;

/// The codes of list 1 and list 2, each in text order.
std::array<QStringList, 2> LoadSpecialLists();

/// Stores both lists: each list's codes (in their text order) go to its
/// first rows by SPid, its other rows become empty. One transaction; false
/// after a failure (reported and rolled back).
bool SaveSpecialLists(const std::array<QStringList, 2>& lists);

/// True when a station or one of the system's admin stations has the code.
bool ValidArch(const QString& code, int sysType);

enum class ArchEntry { Empty, Duplicate, Unknown, Accepted };

/// The test of the code dialog's OK: the typed text trimmed and upper-cased
/// (written to code); a code already in the list (other than the one being
/// edited) is a duplicate, tested before existence.
ArchEntry CheckArchEntry(const QString& typed, const QStringList& currArchs, const QString& initialArch, int sysType,
                         QString& code);

/// Inserts a code at its place in text order.
void InsertSorted(QStringList& list, const QString& code);

} // namespace qmb
