/*
 * Runs a store callback inside a transaction and turns a failure into one message box and a false
 * answer.
 */
#include "core/StoreEdits.h"

#include "core/Database.h"
#include "core/Messages.h"

namespace qmb
{

QString StoreFailedText()
{
    return QStringLiteral("The changes could not be saved. They are kept on the screen.");
}

QString StoreLostText()
{
    return QStringLiteral("The changes could not be saved. The last edits were not stored.");
}

bool StoreEdits(const Where& where, const std::function<void()>& store, const QString& failedText)
{
    const bool stored = Attempt(where, [&] {
        // A throw from store skips the commit and ends tx before the message box opens.
        Transaction tx(ConfigDb());
        store();
        tx.commit();
    });
    if (!stored)
        MsgBox(failedText, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Data Error"));
    return stored;
}

} // namespace qmb
