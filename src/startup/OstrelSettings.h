#pragma once
// The message-sign option of a configuration (table Ostrel). The option is
// switched off for every system type of this build, so the card-slot dialog
// only ever switches it off and clears what the option left behind.
namespace qmb
{

/// Whether the configuration uses the message-sign network; False after a
/// reported failure.
bool GetUseOstrel();

/// Stores the option in the single Ostrel row; DataChanged is left alone.
void SetUseOstrel(bool flag);

/// Removes every use of the message-sign server: message numbers of relays,
/// tone messages and events, the texts of the messages and the server address.
void ResetOstrelInfo();

} // namespace qmb
