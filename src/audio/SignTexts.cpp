/*
 * Keeps the sign texts in memory while they are edited and tells other windows when they have been
 * saved. Load fills the rows and their running total, Commit changes one row in memory while
 * keeping that total in step, and Save writes all rows back. Save does not call the listeners
 * itself; NotifySignTextsSaved does that separately.
 */
#include "audio/SignTexts.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace qmb
{

namespace
{
std::map<QString, std::function<void()>>& listeners()
{
    static std::map<QString, std::function<void()>> l;
    return l;
}
} // namespace

bool SignTexts::Load()
{
    rows_.clear();
    total_ = 0;
    return Attempt({"frmMessages", "FillGrid"}, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT MsgNum, MsgText FROM TextMessages ORDER BY MsgNum"));
        while (q.next()) {
            Row r;
            r.number = q.value(0).toInt();
            r.text = q.value(1).isNull() ? QString() : q.value(1).toString();
            total_ += static_cast<int>(r.text.size());
            rows_.append(r);
        }
    });
}

bool SignTexts::Commit(int row, const QString& typed)
{
    if (row < 0 || row >= count())
        return false;
    const QString text = removeSpace(typed).left(kMaxText);
    // The old length is taken out before the new one is added: with a total of 1490, replacing 10
    // characters by 25 gives 1505 and is refused.
    const int total = total_ - static_cast<int>(rows_[row].text.size()) + static_cast<int>(text.size());
    if (total > kMaxTotal)
        return false;
    rows_[row].text = text;
    total_ = total;
    return true;
}

bool SignTexts::Save() const
{
    return StoreEdits({"frmMessages", "SaveData"}, [&] {
        const Db db = ConfigDb();
        for (const Row& r : rows_)
            db.exec(QStringLiteral("UPDATE TextMessages SET MsgText=? WHERE MsgNum=?"),
                    {r.text.isEmpty() ? QVariant() : QVariant(r.text), r.number});
    });
}

// Registering again under the same window name replaces the earlier refill.
void RegisterSignTextListener(const QString& windowName, std::function<void()> refill)
{
    listeners()[windowName] = std::move(refill);
}

void UnregisterSignTextListener(const QString& windowName)
{
    listeners().erase(windowName);
}

void NotifySignTextsSaved()
{
    // The round runs over a copy, so a refill may register or unregister windows without
    // invalidating the iteration.
    const auto copy = listeners();
    for (const auto& [name, refill] : copy)
        if (refill)
            refill();
}

} // namespace qmb
