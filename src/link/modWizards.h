#pragma once
// The serial-port wizard's page loop and the state its pages share: whether a
// modem or the controller is looked for, the port found, and the flags with
// which a page tells the loop to go back or to stop.
#include <functional>

namespace qmb
{

struct WizardState {
    bool WizardDone = false; ///< leave the page loop
    bool WizardBack = false; ///< the page just closed was left with Previous
    int WizardUseModem = 0;  ///< 1 a modem is looked for, 0 the controller by cable
    int WizardComport = -1;  ///< the port found or kept, 1 to 16; -1 none
};

/// The wizard's state of the run.
WizardState& Wizard();

namespace modWizards
{

/// The page after page: one back (never below 1) when WizardBack is set, else the next.
int MoveIndex(int page);

/// Runs the pages from the first: showPage(n) shows page n (1 to 3) modally.
/// Starts with the configured port as the result, modem not chosen, both
/// flags clear; ends when a page sets WizardDone or the loop passes page 3.
void RunCommWizard(const std::function<void(int page)>& showPage);

} // namespace modWizards
} // namespace qmb
