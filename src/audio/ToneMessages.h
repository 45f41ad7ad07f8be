#pragma once
// What the tone messages window reads and stores: the message-sign text
// offered for each of the five emergency tones (table TONEMESSAGES, rows in
// tone order) and the list of messages to choose from (table TEXTMESSAGES).
#include <QString>
#include <QStringList>
#include <array>

namespace qmb
{

inline constexpr int kToneMessageCount = 5;
using ToneMessageNumbers = std::array<int, kToneMessageCount>;

/// The tab caption of each tone, in tone order.
const QStringList& ToneMessageCaptions();

/// The items every list offers: "0 - No Message", then one item per message
/// in number order, its number, " - " and its text (nothing after " - " for
/// an empty one). Only "0 - No Message" after a reported failure.
QStringList ToneMessageItems();

/// The message number at the start of an item's text (0 for "0 - No Message").
int MessageNumberOfItem(const QString& item);

/// The assigned message number of each tone, read in tone order (0 for a
/// missing row). False after a reported failure.
bool LoadToneMessages(ToneMessageNumbers& numbers);

/// Writes the five assignments into the rows in tone order, in one
/// transaction; a number below 0 leaves its row as it is. False, with
/// nothing written and the failure reported and shown once, when the
/// database refused.
bool StoreToneMessages(const ToneMessageNumbers& numbers);

} // namespace qmb
