#include "core/ui/StationPickCombo.h"

#include <QComboBox>

namespace qmb
{

void FillPickCombo(QComboBox* combo, const std::vector<StationPick>& picks)
{
    combo->clear();
    for (const StationPick& p : picks)
        combo->addItem(QString::number(p.DArchStn), p.DArchID);
}

std::vector<StationPick> PicksOf(const QComboBox* combo)
{
    std::vector<StationPick> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back({combo->itemText(i).toInt(), combo->itemData(i).toInt()});
    return out;
}

} // namespace qmb
