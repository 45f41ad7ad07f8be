#pragma once
// Event and phrase codes, tests on the card set of a configuration, and
// small look-ups in the working database that many editors share.
//
// An event code and a phrase number are two number spaces that overlap
// above 127: 128-142 are relay events (card slot 1-15) as events but
// recorded announcements as phrases; 143 plays a recorded announcement.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace qmb {

inline constexpr std::int32_t kFirstRelayEvent = 128;
inline constexpr std::int32_t kRAEvent = 143;

bool IsToneItem(std::int32_t code);
bool IsVoiceEvent(std::int32_t code);
bool IsVoicePhrase(std::int32_t code);
bool IsRelayEvent(std::int32_t code);
bool IsRAEvent(std::int32_t code);
bool IsRAPhrase(std::int32_t code);

/// The slot index (0 to 14) of a relay event; false and 0 for any other code.
bool GetRelayEventCard(std::int32_t code, std::int32_t& slotIndex);
/// The relay event of a slot index; false and 0 outside 0 to 14.
bool GetRelayEventNum(std::int32_t slotIndex, std::int32_t& code);
/// "130 - Card 3 Relay"; with a negative slot index just "130 - ".
QString GetRelayEventString(std::int32_t code, std::int32_t slotIndex);
/// "1 - Aux Source Priority" … "5 - Emergency / Override Priority"; other values as digits.
QString GetPriorityString(std::int16_t priority);

// Card-set tests over a slot-letter table (index slot - 1), asking CardCatalog().
bool StationsExist(std::span<const QString> slotLetters);
bool SuperStationsExist(std::span<const QString> slotLetters);
bool GraphicsExist(std::span<const QString> slotLetters);
bool PhonesExist(std::span<const QString> slotLetters);
bool GraphicsIOExist(std::span<const QString> slotLetters);
bool PhoneSpeakerExist(std::span<const QString> slotLetters);
/// A clock card in a module position 21 to 24.
bool ClockCardsExist(std::span<const QString> slotLetters);
bool ADAStnsAllowed();
bool RelayEventsAllowed();
bool WiringRelayAllowed();

bool MusicGroupsAvailable(std::int16_t sysType, Single version);
/// A module position in use whose clock port is set to input.
bool BCDInActive(std::int16_t sysType);
/// The first module position in use that prints call records; 0 when none.
std::int16_t PrintSMDRUsed(std::int16_t sysType);
/// The station whose LED is the given output of the given graphics card
/// (other than ignoreStation); 0 when none.
std::int16_t OutputUsed(std::uint8_t cardNum, std::uint8_t outputNum, std::int16_t ignoreStation);

std::int16_t GetNumEvents();
std::int16_t GetNumSchedEvents(std::int16_t scheduleNo);
/// Stores each named group's name at names[GroupNum]; other entries keep
/// the caller's (default) names.
void FillGroupNamesAudio(QStringList& names);
void FillGroupNamesTime(QStringList& names);
void FillSchedNames(QStringList& names);
bool AutoCorrectTimeServer();
/// Brings the daylight-saving settings in line with the time-server kind of
/// the type; changed tells whether any row changed. False after a failure.
bool ModifyDSTForTimeServer(std::int16_t sysType, Single version, bool& changed);
/// Asks whether an older file set may be opened and upgraded; true on Yes.
bool ShowFileUpgradeMsg();

} // namespace qmb
