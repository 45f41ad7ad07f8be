#pragma once
// What the System Features window shows and stores: which settings the
// open system offers, the list contents and what each list position means,
// and the move of the values between the window's controls and the MISC,
// FILETYPE and clock-correction rows.
#include <QLocale>
#include <QStringList>
#include <array>

namespace qmb
{

/// What the open configuration offers, taken once when the window opens.
struct FeatureCaps {
    int auxCount = 0;
    bool hasPhones = false;
    bool hasPhoneSpeakers = false;
    bool enhanced = false;
    bool hasUtilCmds = false;
    bool hasHookswitch = false;
    bool noModules = false;
    int numAdmins = 0;

    /// From the open configuration (system type, version, card set).
    static FeatureCaps FromConfig();
};

/// The controls' state. A position is the 0-based list position, -1 for none.
struct FeatureValues {
    QString password;
    int initDelayPos = 0;
    int interDelayPos = 0;
    bool thruSpeaker = false;
    int hookswitchPos = 0;
    int offhookPos = -1;
    int firstDigitPos = -1;
    bool normAllCall = false;
    bool emergAllCall = false;
    bool crossPointReset = false;
    bool messageWait = false;
    int callsBusyPos = 0;
    std::array<bool, 3> aux{};
    bool timeoutXfer = false;
    int ringAdminPos = -1;
    bool busyTimeout = false;
    int busyPos = -1;
    bool ringbackTimeout = false;
    int ringbackPos = -1;
    bool clockRow = false; ///< the clock-correction row exists
    bool clockEnable = false;
    int clockInterval = 60; ///< seconds
};

/// Tabs of the window.
enum FeatureTab { kTabAdmin = 0, kTabStationPhone = 1, kTabCOPort = 2, kTabAdvanced = 3, kTabClocks = 4 };
/// Which of the five tabs the system shows.
std::array<bool, 5> VisibleFeatureTabs(const FeatureCaps& caps);

/// The list texts.
QStringList InitDelayTexts(const QLocale& locale);
QStringList InterDigitDelayTexts();
/// "1 hour" .. "1 second", and each one's interval in seconds.
QStringList ClockTimingTexts();
const std::array<int, 5>& ClockTimingSeconds();
/// Position of the ringback list that ticking its box selects (60 s).
inline constexpr int kRingbackDefaultPos = 55;

/// The stored values as control states (lists given the counts they have
/// on screen).
FeatureValues LoadFeatureValues(const FeatureCaps& caps);

/// A feature access password the controller takes: exactly four digits.
bool FeaturePasswordValid(const QString& text);

/// Writes what the system offers. A list left without a selection keeps
/// the stored value (the ring-time-out admin is then admin 1). Throws
/// DbError; run it inside the store helper.
void StoreFeatureValues(const FeatureCaps& caps, const FeatureValues& v);

} // namespace qmb
