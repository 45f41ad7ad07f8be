#pragma once
// The CPU contact inputs (table INPUTS) and the forced time-group audio
// (table DEFTONES): the entries their lists offer and the rows they store.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace qmb
{

/// A list entry carrying a code.
struct CodedEntry {
    QString text;
    int code = 0;
};

/// The function entries of the open configuration's input names, in order.
QStringList InputFunctionEntries();
/// The five priority entries.
QStringList PriorityEntries();
/// The audio-group entries: "All Call", then each group with its name when it has one.
QStringList InputGroupEntries(int sysType, Single version);
/// The actions of function 48: the offered tones, then the phrases the
/// configuration has (codes 24-127, then 128-227).
std::vector<CodedEntry> InputActionEntries(int sysType, Single version);

/// One row of INPUTS.
struct InputRow {
    int type = 255;
    int byte1 = 0;
    int byte2 = 0;
    int byte3 = 0;
};

/// What an input's lists hold: the chosen function number (-1 none), and
/// for function 48 the action code, the group position and the priority
/// (-1 where nothing is selected).
struct InputChoice {
    int function = -1;
    int action = -1;
    int group = -1;
    int priority = -1;
};

/// The row a store writes for input index (0-based).
InputRow EncodeInput(int index, int numInputs, bool pages, const InputChoice& c);
/// The rows of inputs 1 to 6, by index; a missing row reads as not used.
std::array<InputRow, 6> ReadInputs();
void WriteInputs(const std::array<InputRow, 6>& rows);

// ---- Forced time-group audio --------------------------------------------------
/// The duration stored with a forced tone or phrase.
int ForcedDuration(int tone);
/// The entries of each time group's list: offered tones, then phrases 24 to 127.
QStringList ForceActionEntries(int sysType, Single version);
/// The Tone of the first eight DEFTONES rows (by ListNo); a missing row reads 0.
std::array<int, 8> ReadForcedTones();
/// Writes the eight rows with their durations.
void WriteForcedTones(const std::array<int, 8>& tones);

} // namespace qmb
