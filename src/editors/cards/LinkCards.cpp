/*
 * Keeps the choice of link cards and the route of each station card, and turns routes into texts
 * and picture labels. Stored codes become text through LinkRouteText, and edited texts return
 * through LinkRouteCodes, so those two must stay exact inverses for real routes. SetupLinkPicture
 * must run before UpdateLinkPicture, which relies on its present flags to know which labels to
 * clear. Throughout, index 0, 1 or 2 stands both for secondary card A, B or C and for the primary
 * port P2, P3 or P4 that feeds it.
 */
#include "editors/cards/LinkCards.h"

#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/StoreEdits.h"
#include "editors/stations/ConfigWindowState.h"
#include "startup/LinkSpecial.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{

// Marks an unused link field or route level; a stored 0 is a real value, namely slot 1 or the
// first port.
constexpr int kNone = 255;

// Null and 255 both give 0, while a stored 4 gives slot 5.
int slotOf(const QVariant& field)
{
    if (field.isNull())
        return 0;
    const int v = field.toInt();
    return v == kNone ? 0 : v + 1;
}

const char kCardLetters[] = "ABC";

} // namespace

LinkChoice ReadLinkChoice()
{
    LinkChoice c;
    Attempt({"frmSystemConfig", "IntializeLinks"}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT Board1Links, Board2Links, Board3Links, Board4Links FROM LINKINFO ORDER BY rowid"));
        if (!q.next()) {
            ReportMissingRow("frmSystemConfig", "IntializeLinks", QStringLiteral("LINKINFO"));
            return;
        }
        c.primary = slotOf(q.value(0));
        c.a = slotOf(q.value(1));
        c.b = slotOf(q.value(2));
        c.c = slotOf(q.value(3));
    });
    return c;
}

bool StoreLinkChoice(const LinkChoice& choice)
{
    return StoreEdits({"frmSystemConfig", "SaveLinkInfo"}, [&] {
        const Db db = ConfigDb();
        // Without a primary no route can pass a link card, so every field and route goes back to
        // 255 and the secondary choices are ignored.
        if (choice.primary == 0) {
            // An update that touches no row is not an SQL error, so the count is checked and the
            // throw makes the store fail.
            if (db.execCount(QStringLiteral("UPDATE LINKINFO SET Board1Links = 255, Board2Links = 255, "
                                            "Board3Links = 255, Board4Links = 255, NoAnalogPaths = 0")) == 0)
                throw std::runtime_error("No current record: LINKINFO holds no row");
            db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel = 255, SecondLevel = 255"));
            return;
        }
        StoreIndLink(1, choice.primary);
        StoreIndLink(2, choice.a);
        StoreIndLink(3, choice.b);
        StoreIndLink(4, choice.c);
        StoreNumAnalog();
    });
}

// The first level is tested before the second, so 255 there gives "CPU" regardless of the rest.
// Codes 1 and 255 give "P - P3". Codes 1 and 18 give "B - P4": 18 & 3 is 2, plus 2 is port 4, and
// 18 & 48 is 16, which is card 1.
QString LinkRouteText(int first, int second)
{
    if (first == kNone)
        return QStringLiteral("CPU");
    if (second == kNone)
        return QStringLiteral("P - P%1").arg(first + 2);
    const int port = (second & 3) + 2;
    const int card = (second & 48) / 16;
    // Two bits can hold 3, but there are only three letters; this check keeps the index within
    // them.
    if (card > 2)
        return QString();
    return QStringLiteral("%1 - P%2").arg(QLatin1Char(kCardLetters[card])).arg(port);
}

// "B - P4" gives k = 1, first 1 and second 16 + 4 - 2 = 18. The no-route text "-----" has five
// characters and fails the length test.
std::optional<LinkRoute> LinkRouteCodes(const QString& text)
{
    if (text == QLatin1String("CPU"))
        return LinkRoute{};
    // "X - Pn": a card letter and a port 2 to 4.
    if (text.size() != 6 || text.mid(1, 4) != QLatin1String(" - P"))
        return std::nullopt;
    const int port = text.at(5).unicode() - '0';
    if (port < 2 || port > 4)
        return std::nullopt;
    const QChar card = text.at(0);
    if (card == QLatin1Char('P'))
        return LinkRoute{port - 2, kNone};
    const int k = card == QLatin1Char('A') ? 0 : card == QLatin1Char('B') ? 1 : card == QLatin1Char('C') ? 2 : -1;
    if (k < 0)
        return std::nullopt;
    // The first level equals k because card A hangs on primary port P2, B on P3 and C on P4.
    return LinkRoute{k, k * 16 + port - 2};
}

// A primary port that feeds a secondary card is not offered for stations; that card's three ports
// are offered instead. With only B assigned, the list is CPU, P - P2, P - P4, B - P2, B - P3, B -
// P4.
QStringList LinkChoices(const LinkChoice& choice)
{
    QStringList list{QStringLiteral("CPU")};
    const std::array<int, 3> secondary{choice.a, choice.b, choice.c};
    for (int k = 0; k < 3; ++k)
        if (secondary[std::size_t(k)] == 0)
            list << QStringLiteral("P - P%1").arg(k + 2);
    for (int k = 0; k < 3; ++k)
        if (secondary[std::size_t(k)] != 0)
            for (int port = 2; port <= 4; ++port)
                list << QStringLiteral("%1 - P%2").arg(QLatin1Char(kCardLetters[k])).arg(port);
    return list;
}

std::array<LinkMapRow, 15> ReadLinkMapping(std::span<const QString> slotLetters)
{
    std::array<LinkMapRow, 15> rows;
    const clsCards& cards = CardCatalog();
    for (int s = 1; s <= 15; ++s) {
        LinkMapRow& row = rows[std::size_t(s - 1)];
        // Set before the lookup, so an empty slot, a card without stations or a failed read still
        // leaves a complete row.
        row.card = QStringLiteral("No Card");
        row.route = kNoRouteText;
        Attempt({"frmLinkMapping", "Form_Load"}, [&] {
            const QString letter = s - 1 < int(slotLetters.size()) ? slotLetters[std::size_t(s - 1)] : QString();
            const QString part = cards.GetPartIDFromLetter(letter);
            if (!part.isEmpty())
                row.card = part;
            if (!cards.IsStationCard(letter))
                return;
            QSqlQuery q = ConfigDb().exec(
                QStringLiteral("SELECT FirstLevel, SecondLevel FROM LINKXPT WHERE BoardNo=? ORDER BY rowid"), {s - 1});
            // A missing row shows the route of a new configuration.
            row.route = q.next() ? LinkRouteText(q.value(0).toInt(), q.value(1).toInt()) : QStringLiteral("CPU");
        });
    }
    return rows;
}

bool StoreLinkMapping(const std::array<QString, 15>& routes)
{
    return StoreEdits({"frmLinkMapping", "SaveData"}, [&] {
        const Db db = ConfigDb();
        for (int r = 1; r <= 15; ++r) {
            const std::optional<LinkRoute> codes = LinkRouteCodes(routes[std::size_t(r - 1)]);
            // Skips "-----" and the empty text of a card that does not exist, so the stored codes
            // of such a slot stay untouched.
            if (!codes)
                continue;
            db.exec(QStringLiteral("UPDATE LINKXPT SET FirstLevel = ?, SecondLevel = ? WHERE BoardNo = ?"),
                    {codes->first, codes->second, r - 1});
        }
    });
}

LinkPicture SetupLinkPicture(const LinkChoice& choice)
{
    LinkPicture p;
    p.title = QStringLiteral("Primary Link Card ") + QString::number(choice.primary);
    p.cardSlots = {choice.a, choice.b, choice.c};
    for (std::size_t k = 0; k < 3; ++k) {
        p.present[k] = p.cardSlots[k] != 0;
        p.feed[k] = p.present[k] ? QStringLiteral("Link Card ") + QString::number(p.cardSlots[k]) : QString();
    }
    return p;
}

void UpdateLinkPicture(LinkPicture& picture, std::span<const QString> routes)
{
    // The feed label of a present card names that card and must survive a redraw, so only its port
    // labels are emptied. Where no card is present, the feed label itself lists slots and is
    // emptied; without this each redraw would append them again.
    for (std::size_t k = 0; k < 3; ++k) {
        if (picture.present[k])
            picture.ports[k] = {};
        else
            picture.feed[k].clear();
    }
    for (std::size_t i = 0; i < routes.size() && i < 15; ++i)
        if (routes[i] != QLatin1String("CPU"))
            AddToLinkLabel(picture, routes[i], int(i) + 1);
}

// Reads only the first and last characters, the card letter and the port digit, so "-----" and
// "CPU" drop out at the port check. Slots 3 and 7 on "P - P2" build the label "(3) , (7)".
void AddToLinkLabel(LinkPicture& picture, const QString& route, int slot)
{
    if (route.isEmpty())
        return;
    const QChar first = route.front();
    const int port = route.back().unicode() - '0';
    if (port < 2 || port > 4)
        return;
    QString* label = nullptr;
    if (first == QLatin1Char('P'))
        label = &picture.feed[std::size_t(port - 2)];
    else if (first == QLatin1Char('A') || first == QLatin1Char('B') || first == QLatin1Char('C'))
        label = &picture.ports[std::size_t(first.unicode() - 'A')][std::size_t(port - 2)];
    if (!label)
        return;
    if (label->isEmpty())
        *label = QStringLiteral("(%1) ").arg(slot);
    else
        *label += QStringLiteral(", (%1)").arg(slot);
}

} // namespace qmb
