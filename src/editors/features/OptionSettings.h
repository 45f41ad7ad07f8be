#pragma once
// What the smaller option windows load and store: emergency paging, the
// queue time-out, the system ID and type, the tone and alert choices, the
// programmable tone cadences and the sample tone files.
#include "core/Version.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace qmb
{

// ---- Emergency -----------------------------------------------------------
/// The emergency window's controls.
struct EmergencyValues {
    int adminPos = 0; ///< -1: none chosen
    bool transfer = true;
    int groupPos = 0; ///< -1: none chosen
    bool pageTimeout = true;
    QString hours = QStringLiteral("00");
    QString minutes = QStringLiteral("10");
};

/// The stored row shown on the controls; the lists' counts decide which
/// stored positions can be chosen (others keep the first entry).
EmergencyValues LoadEmergency(int numAdmins, int numGroups, const EmergencyValues& defaults);
/// A stored time-out as two-digit hours and minutes (seconds dropped).
std::pair<QString, QString> PageTimeoutText(int seconds);
/// The time-out that a save writes from the two boxes: 600 for hours above
/// 23 or minutes above 59, else the seconds; none when that is beyond 18
/// hours (the stored value then stays).
std::optional<int> PageTimeoutToStore(int hours, int minutes);
/// Writes the row from the controls (throws DbError).
void StoreEmergency(int numAdmins, const EmergencyValues& v);

// ---- Queue time-out ------------------------------------------------------
/// The list position of the stored value (-1 when it lies outside 1..99).
int LoadQueueTimeoutPos();
void StoreQueueTimeout(int pos);

// ---- System information ----------------------------------------------------
enum class SystemIdCheck { Ok, BadLength, NotDigits };
/// The ID a save writes: "00000000" for an empty (or blank) ID; on an
/// enhanced system a short ID is filled with spaces to 8 characters.
QString CompleteSystemId(const QString& text, bool enhanced);
/// Checks a completed ID: 8 characters, and digits only where not enhanced.
SystemIdCheck CheckSystemId(const QString& completed, bool enhanced);
/// The characters an ID may hold on an enhanced system: printable
/// characters of the controller's single-byte character set.
bool SystemIdCharAllowed(QChar c);
void StoreSystemInfo(bool enhanced, int systemTypePos, const QString& id);

// ---- Tone control ----------------------------------------------------------
/// One entry of an alert list: its text and stored value.
struct AlertEntry {
    QString text;
    int value = 0;
};
/// The phrase entries both alert lists offer after their first two, for
/// the open system's phrase ranges.
std::vector<AlertEntry> AlertPhraseEntries(int sysType, Single version);

struct ToneControlValues {
    bool privacy = false;
    bool confirmation = false;
    bool preAnnounce = false;
    int oneWay = 255; ///< stored value of the chosen entry
    int handsfree = 255;
};
/// Writes the three tones and, when writeAlerts, the two alert values.
void StoreToneControl(const ToneControlValues& v, bool writeAlerts);

// ---- Programmable tones ----------------------------------------------------
/// Entries of a tone list: "0 - Disabled" where tones can be disabled, then
/// each named tone 1..9 (without a leading "0").
QStringList ToneListEntries(bool canDisable);
/// The tone code an entry starts with (-1 when it has none).
int ToneCodeOf(const QString& entry);
/// The 254 time entries, 0.1 s to 25.4 s.
QStringList ToneTimeEntries();
inline constexpr int kParkedTimePos = 19; ///< 2.0 s, shown while a time does not apply
inline constexpr int kShortChimePos = 14; ///< 1.5 s
inline constexpr int kDualChimePos = 24;  ///< 2.5 s
/// Tones that may sound continuously.
bool ToneMayBeContinuous(int code);
/// The fixed on-time position of a chime-like tone, -1 for other codes.
int FixedOnTimePos(int code);

// ---- Sample tones --------------------------------------------------------
/// The tone list of the samples window: named tones 1..9 without a leading "0".
QStringList SampleToneEntries();
/// The sample file of a tone for the tool's type under the tool's folder;
/// "" when the type or the tone has none.
QString SampleTonePath(const QString& appFolder, int toolSysType, int toneCode);

} // namespace qmb
