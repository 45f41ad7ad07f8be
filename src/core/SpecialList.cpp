#include "core/SpecialList.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

namespace qmb {

void UpdateSList(const QString& oldCode, const QString& newCode)
{
    if (oldCode == newCode || oldCode.isEmpty())
        return;
    Attempt({"modDataChange", "UpdateSList"}, [&] {
        // Codes compare without regard to case, as the lists were always matched.
        if (!newCode.isEmpty())
            ConfigDb().exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=? WHERE (Arch=? COLLATE NOCASE)"),
                            {newCode, oldCode});
        else
            ConfigDb().exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=NULL WHERE (Arch=? COLLATE NOCASE)"),
                            {oldCode});
    });
}

} // namespace qmb
