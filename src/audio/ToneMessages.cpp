/*
 * Links the emergency tones to sign messages by position: entry k of the number array belongs to
 * the k-th ToneMessages row in ToneNum order, both when loading and when storing. The choice lists
 * carry the message number at the front of each item's text, and MessageNumberOfItem gets it back
 * from there.
 */
#include "audio/ToneMessages.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/StoreEdits.h"

#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmToneMessages";
const QString kNoMessage = QStringLiteral("0 - No Message");
} // namespace

const QStringList& ToneMessageCaptions()
{
    static const QStringList captions{QStringLiteral("Tornado"), QStringLiteral("Fire Alarm"),
                                      QStringLiteral("Emergency Time Tone"), QStringLiteral("All Clear Tone"),
                                      QStringLiteral("Stop Emergency Tones")};
    return captions;
}

QStringList ToneMessageItems()
{
    QStringList items{kNoMessage};
    Attempt({kModule, "FillMessageLists"}, [&] {
        QStringList rows;
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT MsgNum, MsgText FROM TextMessages ORDER BY MsgNum"));
        while (q.next()) {
            QString item = QString::number(q.value(0).toLongLong()) + QStringLiteral(" - ");
            if (!q.value(1).isNull())
                item += q.value(1).toString();
            rows << item;
        }
        // Rows are gathered apart and added only at the end, so a failure that breaks off the
        // reading leaves just the first item.
        items << rows;
    });
    return items;
}

int MessageNumberOfItem(const QString& item)
{
    // The first separator counts, so "12 - Gate - North" gives 12. Text without a separator is
    // read whole, and anything that is not a number gives 0.
    const qsizetype dash = item.indexOf(QStringLiteral(" - "));
    bool ok = false;
    const int n = (dash < 0 ? item : item.left(dash)).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool LoadToneMessages(ToneMessageNumbers& numbers)
{
    numbers.fill(0);
    return Attempt({kModule, "FillBoxes"}, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT MsgNum FROM ToneMessages ORDER BY ToneNum"));
        for (int k = 0; k < kToneMessageCount && q.next(); ++k)
            numbers[static_cast<size_t>(k)] = q.value(0).isNull() ? 0 : q.value(0).toInt();
    });
}

bool StoreToneMessages(const ToneMessageNumbers& numbers)
{
    return StoreEdits({kModule, "SaveData"}, [&] {
        const Db db = ConfigDb();
        // The keys are collected first, then updated by position: with ToneNum 2, 5 and 9,
        // numbers[1] goes to tone 5. Missing rows are not inserted.
        std::vector<QVariant> tones;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ToneNum FROM ToneMessages ORDER BY ToneNum"));
        while (q.next() && tones.size() < static_cast<size_t>(kToneMessageCount))
            tones.push_back(q.value(0));
        for (size_t k = 0; k < tones.size(); ++k)
            if (numbers[k] >= 0)
                db.exec(QStringLiteral("UPDATE ToneMessages SET MsgNum=? WHERE ToneNum=?"), {numbers[k], tones[k]});
    });
}

} // namespace qmb
