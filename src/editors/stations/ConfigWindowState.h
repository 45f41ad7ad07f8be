#pragma once
// What the configuration window knows while it is open: the slot and record
// on show, the change flag of each screen, the guards against the window's
// own events, and the capability values taken when it opened. Every screen
// of the window works on this one state.
#include "core/Version.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qmb
{

struct ConfigWindowState {
    bool AskSave = false;
    bool InfoChanged = false;

    // One flag per screen; a screen's fill or save clears its own.
    bool CardDescChanged = false;
    bool StnChanged = false;
    bool GIOChanged = false;
    bool MonitorChanged = false;
    bool LinkChanged = false;
    bool SERChanged = false;
    bool ROMChanged = false;

    bool GraphicsPresent = false;
    bool GraphicsIOPresent = false;
    std::vector<std::uint8_t> LinkSlots; ///< slots holding a link card, in slot order
    int LinkCount = 0;

    int NumAdmins = 0;
    bool IsEnhanced = false;
    bool HasSecurity = false;
    bool UsesStnOrder = false;

    int CurrentInput = 1;
    int CurrentTab = 0; ///< slot - 1
    int CurrentPoint = 1;
    int CurrentStation = 1;

    bool TabGuard = false;
    bool ScrollGuard = false;
    bool Filling = false;

    /// The values of an opening window for a configuration of that identity.
    void Load(int sysType, Single version);
    /// True when any screen flag is set.
    bool AnyScreenChanged() const;
};

/// One tab of the configuration window.
struct TabSpec {
    QString caption; ///< empty: the tab is hidden
    bool enabled = false;
};

/// The tabs of the 24 slots and what the card set says besides.
struct TabPlan {
    std::array<TabSpec, 24> tabs;
    std::vector<std::uint8_t> linkSlots;
    bool graphicsPresent = false;
    bool graphicsIOPresent = false;
};

/// Captions and enabling of the tabs for a card set (letters index slot - 1).
TabPlan BuildTabPlan(std::span<const QString> slotLetters, int sysType, Single version);

/// The screen a slot's card gets.
enum class ConfigScreenKind { Station, Graphics, GeneralIO, Link, Lcd, Rom, Clock, Undefined };
ConfigScreenKind ScreenForLetter(const QString& letter);
/// The text of a text screen ("" for the kinds that have a screen of their own).
QString ScreenText(ConfigScreenKind kind);
/// True when the kind shows the card description box (where the type uses it).
bool ScreenShowsCardDesc(ConfigScreenKind kind);

/// Longest card description the window lets the user type.
inline constexpr int kCardDescLength = 30;
/// The slot's stored card description ("" when none). A missing row is
/// reported and reads as "".
QString ReadCardDesc(int board);
/// Stores the description cleaned of extra blanks. A missing row is
/// reported and nothing is written; a failed write throws.
void WriteCardDesc(int board, const QString& text);

/// Reports under where that a row the editor expected is missing, without
/// stopping the caller: the editor goes on with what it has.
void ReportMissingRow(const char* module, const char* procedure, const QString& what);

/// What the station screen offers for a card, laid out when its tab is chosen.
struct StationCardLayout {
    QString frameCaption;
    bool blueCaption = false; ///< the card needs a newer CPU revision
    bool talkback = false;
    int points = 0; ///< the point scroll bar's maximum
    bool callerId = false;
    bool phrase = false;
    bool fault = false;
    bool oneWay = false;
    // Buttons, in their order along the row.
    bool graphicsOutput = false;
    bool graphicsRelay = false;
    bool graphicsInput = false;
    bool timeGroup = false;
    bool audioGroup = false;
    bool stationPhone = false;
};
StationCardLayout StationLayoutFor(const QString& letter, int slot, const ConfigWindowState& state, int sysType,
                                   Single version);

/// What a point of that card offers beyond its card's layout.
struct StationPointOffers {
    bool talkbackPoint = false;
    bool phrase = false;
    bool graphicsInput = false;
    bool lineLevel = false; ///< "Line Level Audio Output" on a point that is not a talkback point
};
StationPointOffers StationPointOffersFor(const QString& letter, int point, const ConfigWindowState& state, int sysType);

} // namespace qmb
