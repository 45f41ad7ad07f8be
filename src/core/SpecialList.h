#pragma once
// Keeps the special dialled-code lists in step when a station's or admin
// station's code changes or is cleared. It lives with the station model,
// which clears codes itself, and is re-exported by startup/LinkSpecial.h.
#include <QString>

namespace qmb {

/// Every special-list entry that holds oldCode takes newCode, or becomes
/// empty when newCode is "". Nothing happens when the codes are equal or
/// oldCode is "". Leaves DataChanged alone.
void UpdateSList(const QString& oldCode, const QString& newCode);

} // namespace qmb
