// The sample configuration's general I/O card input, filled in a file of
// its own: the card's input row and the CPU's input row share a name.
#include "app/SampleConfiguration.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/State.h"
#include "editors/cards/GioInputs.h"

#include <QVariant>
#include <stdexcept>

namespace qmb
{

void FillSampleCardInputs()
{
    // The first input of the first general I/O card pages audio group 1
    // from admin station 1, as the card's screen stores it.
    const QVariant slot =
        ConfigDb().scalar(QStringLiteral("SELECT CardSlot FROM INPUTCARDINFO WHERE CardSlot > 0 ORDER BY CardNo"));
    if (slot.isNull())
        return;
    const ConfigState& cfg = Ctx().config;
    GioValues page;
    page.kind = kInputPage;
    page.admin4 = 0;
    page.priority4 = 0;
    page.audio4 = 1;
    const InputSaveResult stored =
        SaveGioInput(slot.toInt(), 1, page, SysEnhanced(cfg.CurSystemType, cfg.CurFileVersion), cfg.CurSystemType,
                     [](const InputRefusal& r) { throw std::runtime_error(r.text.toStdString()); });
    if (stored != InputSaveResult::Stored)
        throw std::runtime_error("the general I/O input was not stored");
}

} // namespace qmb
