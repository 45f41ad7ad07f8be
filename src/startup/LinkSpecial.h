#pragma once
// Keeps the link-card assignments, their analog path count and the link
// routes in step with a change of the link cards, and the special code
// lists in step with a changed or cleared dialled code.
#include "core/SpecialList.h" // UpdateSList

#include <cstdint>

namespace qmb
{

/// Stores the slot (1 to 15, 0 = none) of link card 1 to 4. A secondary link
/// card (2 to 4) that goes away, or appears where there was none, makes the
/// link routes through it invalid: they are cleared. DataChanged is left to
/// the caller.
void SaveIndLink(std::int16_t& link, std::int16_t& slot);

/// Sets the analog path count from the number of assigned link cards
/// (0, 16, 24, 32, 40); marks the configuration changed when it differs.
void SaveNumAnalog();

/// The steps of SaveIndLink and SaveNumAnalog for a caller that runs them in
/// a transaction of its own: a failed statement throws. StoreNumAnalog
/// answers whether it changed the count.
void StoreIndLink(int link, int slot);
bool StoreNumAnalog();

} // namespace qmb
