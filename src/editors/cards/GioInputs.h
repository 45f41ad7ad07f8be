#pragma once
// The inputs of a general I/O card: the six stored bytes of each input, the
// kind they encode, the values the input screen shows for each kind, the
// checks a kind makes before it is stored, and the store of one input with
// its clean-ups. Also the card's monitor relay.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qmb
{

inline constexpr int kGioInputsPerCard = 72;

/// One stored input (INPUTCARDS), every byte 0 to 255.
struct InputRow {
    int b1 = 0, b2 = 0, b3 = 0, e1 = 0, e2 = 0, e3 = 0;
    bool operator==(const InputRow&) const = default;
};

enum InputKind : int {
    kInputNone = 0,
    kInputBasic = 1,
    kInputSecurity = 2,
    kInputDSS = 3,
    kInputPage = 4,
    kInputBGM = 5,
    kInputCall = 6,
    kInputADA = 7,
    kInputVoice = 8,
};

/// The kind a stored row holds for a system type.
int InputKindOf(const InputRow& row, int sysType);

/// Play codes of a voice input beside the counts 1 to 95.
inline constexpr int kPlaysCancelOne = 96;
inline constexpr int kPlaysCancelAll = 97;
inline constexpr int kPlaysWhileActive = 98;
inline constexpr int kPlaysContinuous = 99;

/// What the input screen shows for each kind. Station choices are dialled
/// codes ("" = nothing chosen); admin, group, source and two-way priority
/// choices are list positions; five-way priorities, functions and phrases
/// are the leading numbers of their entries; action and plays are item data.
struct GioValues {
    int kind = 0;
    // Basic
    int function = 0;
    std::optional<int> action;
    int group1 = 0;
    int priority1 = 0; ///< 0 = none chosen
    // Security
    bool activate = false;
    int adminDay2 = 0, adminNight2 = 0;
    QString inputId;
    // Direct station selection
    int adminDay3 = 0, adminNight3 = 0;
    QString arch3;
    // Page
    int admin4 = 0, priority4 = 0, audio4 = 0;
    // Background music
    int source5 = 0, priority5 = 1;
    QString arch5;
    // Call
    QString arch6;
    int admin6 = 0, priority6 = 0;
    // ADA clear
    QString arch7;
    // Voice
    int plays = 1;
    std::optional<int> phrase;
    int group8 = 0, priority8 = 1;
    QString minutes = QStringLiteral("00"), seconds = QStringLiteral("30");
};

/// What a stored row asks the screen to show: the values each control
/// should take where its list has such an entry. Admins are indices that
/// the screen keeps only when its list is long enough; -1 leaves a control
/// at its default.
GioValues DecodeInput(const InputRow& row, int kind, bool enhanced);

/// A check that refused the screen's values: the message, its title and the
/// control that gets the focus ("" = the focus stays).
struct InputRefusal {
    QString text;
    QString title;
    QString focus;
};

/// The bytes of the screen's values for their kind, or the refusal. Station
/// codes are looked up in the working database; a code that names no
/// station is refused like a missing one.
struct EncodedInput {
    InputRow row;
    std::optional<InputRefusal> refusal;
    int station = 0; ///< the named station's identifier (kinds 3, 5, 6, 7)
};
EncodedInput EncodeInput(const GioValues& v, bool enhanced);

/// The card number whose card sits in the slot; 0 when none.
int GioCardNo(int slot);
/// The stored bytes of an input (all 0 when the row is missing, which is reported).
InputRow ReadInputRow(int inputCardsId);
/// The dialled codes of every station that has one, in station order.
std::vector<QString> StationCodes();
/// "Card: 3  Point: 12" for a dialled code's station; "" when no station has it.
QString StationPlaceText(const QString& code);

enum class InputSaveResult {
    Stored,   ///< written (or nothing needed writing)
    Refused,  ///< a check refused the values; they stay on screen
    Declined, ///< the user kept the call-button maps; the stored input is shown again
    Failed,   ///< a write failed and was undone; the values stay on screen
};

/// Stores the shown input of the card in slot as the kind of v: first the
/// kind's checks, then the question about call buttons mapped to the input,
/// then in one transaction the clean-ups (call-button maps, the station of
/// an ADA input that changes kind) and the write. Refusals go to refuse;
/// the call-button question and a failed store ask the user themselves.
InputSaveResult SaveGioInput(int slot, int input, const GioValues& v, bool enhanced, int sysType,
                             const std::function<void(const InputRefusal&)>& refuse);

/// The card's monitor relay: 0 to 7, or 255 for none.
int ReadMonitorRelay(int slot);
/// The GRAPHICS rows whose station relay is that relay of the card.
std::vector<int> StationsOnRelay(int slot, int relay);
/// Stores the monitor relay (ticked: relay 0 to 7, else none). When stations
/// use the relay, askRemove decides: true takes it from them first, false
/// stores nothing. Answers Declined, Stored or Failed.
InputSaveResult SaveMonitorRelay(int slot, bool ticked, int relay, const std::function<bool()>& askRemove);

} // namespace qmb
