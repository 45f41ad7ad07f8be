/*
 * Lists the stations of cards that pass the super-wiring test and writes one DetectFault value to
 * a run of that list, with one UPDATE per station. The run is given as list positions, so the list
 * must be the one the positions were chosen from.
 */
#include "editors/dialplan/WiringFault.h"

#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"

namespace qmb
{

std::vector<StationPick> WiringPickList(int sysType)
{
    return StationPickList(sysType, [](const QString& letter) { return CardCatalog().IsSuperWiringCard(letter); });
}

WiringOutcome SetWiringVals(const std::vector<StationPick>& list, int from, int to, bool value)
{
    // An empty list fails here too, since even position 0 is past its end.
    if (from < 0 || to < 0 || to < from || to >= int(list.size()))
        return WiringOutcome::BadRange;
    int failed = 0;
    for (int p = from; p <= to; ++p) {
        if (!Attempt({"frmWiringSeq", "SetWiringVals"}, [&] {
                ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET DetectFault=? WHERE (DArchID=?)"),
                                {value ? 1 : 0, list[std::size_t(p)].DArchID});
            }))
            ++failed;
    }
    MarkDataChanged();
    return failed ? WiringOutcome::Errors : WiringOutcome::Done;
}

} // namespace qmb
