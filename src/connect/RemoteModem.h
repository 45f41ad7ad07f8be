#pragma once
// The set-up of the modem that will serve at the controller's end, while it
// is cabled to this computer: the five steps' texts and the two commands
// that step 3 (factory defaults) and step 4 (save) send.
#include <QString>

#include <array>

namespace qmb
{

/// What the set-up window shows at one step.
struct RemoteStepView {
    bool valid = false;
    QString lbl1, lbl2, lbl3;
    bool commandLine = false;
    QString command; ///< the command box's text when the command line shows
    bool yesNo = false;
    bool okCancel = false;   ///< OK and Cancel
    bool finishOnly = false; ///< OK alone, captioned "&Finish"
};

/// The view of step 1 to 5 (any other step: not valid). stepFailed chooses
/// the result text of step 5.
RemoteStepView RemoteSetupStep(int step, bool stepFailed);

/// The DIP switches of the modem with switches, SW1 to SW8, before the
/// set-up and after it.
std::array<QString, 8> SportsterSwitchesBefore();
std::array<QString, 8> SportsterSwitchesAfter();

/// Sends "AT" + body + CR to the modem and waits for a line with "OK"; true
/// when it came. A body holding a control byte is not sent (false).
bool SendModemDefaults(const QString& body);

/// Sends "AT" + body + CR and pauses; the answer is not read. A body holding
/// a control byte is not sent (false).
bool SendModemSave(const QString& body);

} // namespace qmb
