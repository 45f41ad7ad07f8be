/*
 * Steps through the wizard's three pages, which steer the loop through the shared Wizard() state.
 */
#include "link/modWizards.h"

#include "link/modWinCom.h"

#include "core/ErrorReport.h"

namespace qmb
{

WizardState& Wizard()
{
    static WizardState w;
    return w;
}

namespace modWizards
{

int MoveIndex(int page)
{
    if (Wizard().WizardBack)
        return page > 1 ? page - 1 : 1;
    return page + 1;
}

void RunCommWizard(const std::function<void(int page)>& showPage)
{
    WizardState& w = Wizard();
    Attempt({"modWizards", "RunCommWizard"}, [&] {
        w.WizardComport = SerialLink().GetComport();
        w.WizardUseModem = 0;
        w.WizardDone = false;
        w.WizardBack = false;
        int page = 1;
        while (!w.WizardDone) {
            if (page >= 1 && page <= 3)
                showPage(page);
            else
                w.WizardDone = true;
            page = MoveIndex(page);
            // Cleared after each step, so one Previous goes back one page; left set, page 3 would
            // lead to 2 and then on to 1.
            w.WizardBack = false;
        }
    });
}

} // namespace modWizards
} // namespace qmb
