/*
 * Stores the slots of the link cards in the first LINKINFO row, clears routes that a change makes
 * invalid and derives the analog path count. The Store functions throw on failure, while the Save
 * functions report it and go on. Routes have to be cleared before the new slot is written, since
 * the old slot helps decide whether they go. The path count is read from the stored slots, so it
 * has to be updated after them.
 */
#include "startup/LinkSpecial.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"

#include <QSqlQuery>
#include <stdexcept>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
// Marks a link without a card in LINKINFO; LINKXPT uses the same number for an unused level.
constexpr int kNoBoard = 255;

} // namespace

bool StoreNumAnalog()
{
    const Db db = ConfigDb();
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT rowid, Board1Links, Board2Links, Board3Links, Board4Links, NoAnalogPaths FROM LINKINFO "
                       "ORDER BY rowid"));
    if (!q.next())
        throw std::runtime_error("No current record: LINKINFO holds no row");
    int count = 0;
    for (int i = 1; i <= 4; ++i)
        if (!q.value(i).isNull() && q.value(i).toInt() != kNoBoard)
            ++count;
    // Indexed by the number of assigned cards, 0 to 4: two cards give 24 paths.
    static const int kPaths[] = {0, 16, 24, 32, 40};
    const int paths = kPaths[count];
    if (!q.value(5).isNull() && q.value(5).toInt() == paths)
        return false;
    const QVariant row = q.value(0);
    q.finish();
    db.exec(QStringLiteral("UPDATE LINKINFO SET NoAnalogPaths=? WHERE rowid=?"), {paths, row});
    return true;
}

void SaveNumAnalog()
{
    Attempt({kModule, "SaveNumAnalog"}, [&] {
        if (StoreNumAnalog())
            Ctx().config.DataChanged = true;
    });
}

namespace
{

QString linkField(int link)
{
    // A column name cannot be bound, so it becomes part of the SQL text; callers check that link
    // is 1 to 4 first.
    return QStringLiteral("Board%1Links").arg(link);
}

// Routes through a secondary card name it by FirstLevel = link - 2.
void clearRoutesOf(const Db& db, int link, int slot)
{
    if (link == 1)
        return;
    const int level = link - 2;
    // When the card goes away, only routes with a second level are cleared.
    if (slot == 0) {
        db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel = 255, SecondLevel = 255 "
                               "WHERE (FirstLevel = ?) AND (SecondLevel <> 255)"),
                {level});
    } else {
        // Still reads the old slot. Routes go only if the link had no card before; a move from one
        // slot to another keeps them.
        const QVariant v =
            db.scalar(QStringLiteral("SELECT ") + linkField(link) + QStringLiteral(" FROM LINKINFO ORDER BY rowid"));
        if (!v.isNull() && v.toInt() == kNoBoard)
            db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel = 255, SecondLevel = 255 WHERE FirstLevel = ?"),
                    {level});
    }
}

void writeLinkField(const Db& db, int link, int slot)
{
    const QVariant row = db.scalar(QStringLiteral("SELECT rowid FROM LINKINFO ORDER BY rowid"));
    if (row.isNull())
        throw std::runtime_error("No current record: LINKINFO holds no row");
    // Boards count from 0: slot 5 is stored as 4, and slot 0 as 255.
    db.exec(QStringLiteral("UPDATE LINKINFO SET ") + linkField(link) + QStringLiteral("=? WHERE rowid=?"),
            {slot != 0 ? slot - 1 : kNoBoard, row});
}

} // namespace

void StoreIndLink(int link, int slot)
{
    if (link < 1 || link > 4)
        throw std::runtime_error("Item not found in this collection: " + linkField(link).toStdString());
    const Db db = ConfigDb();
    clearRoutesOf(db, link, slot);
    writeLinkField(db, link, slot);
}

void SaveIndLink(std::int16_t& link, std::int16_t& slot)
{
    if (link < 1 || link > 4) {
        // There is no such field: report it as the missing field it is.
        ReportError(3265, QStringLiteral("Item not found in this collection: Board%1Links").arg(link),
                    Ctx().ProgramName, QString::fromLatin1(kModule), QStringLiteral("SaveIndLink"));
        return;
    }
    const Db db = ConfigDb();
    // Two separate attempts, so the slot is stored even when clearing the routes failed.
    Attempt({kModule, "SaveIndLink"}, [&] { clearRoutesOf(db, link, slot); });
    Attempt({kModule, "SaveIndLink"}, [&] { writeLinkField(db, link, slot); });
}

} // namespace qmb
