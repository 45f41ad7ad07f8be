#include "core/StoreEdits.h"

#include "core/Database.h"
#include "core/Messages.h"

namespace qmb
{

QString StoreFailedText()
{
    return QStringLiteral("The changes could not be saved. They are kept on the screen.");
}

bool StoreEdits(const Where& where, const std::function<void()>& store)
{
    const bool stored = Attempt(where, [&] {
        Transaction tx(ConfigDb());
        store();
        tx.commit();
    });
    if (!stored)
        MsgBox(StoreFailedText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Data Error"));
    return stored;
}

} // namespace qmb
