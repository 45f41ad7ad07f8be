#pragma once
// The special-list renames a whole run of code changes makes.
#include "core/StationPicks.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qmb
{

/// Renames special-list codes in one pass: every entry that holds a key
/// (compared without regard to case) takes the mapped code, or becomes empty
/// for "". A code that is both renamed away and renamed to (101 to 102 and
/// 102 to 103) keeps both entries. Throws on a failed statement.
void RenameSpecialCodes(const std::map<QString, QString>& renames);

} // namespace qmb
