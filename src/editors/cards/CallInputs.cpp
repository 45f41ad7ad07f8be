/*
 * Lists the voice inputs a station may use for its calls, and reads and writes the station's
 * choice. OfferedCallInputs turns INPUTCARDS rows into item texts through CallInputText, and
 * ParseCallInputText takes the card and input back out of such a text by position.
 * StoreCallInputMap then writes the two picks to the CBINPUTMAPS row that ReadCallInputMap reads.
 * Inputs count from 1 here but from 0 in that table.
 */
#include "editors/cards/CallInputs.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "startup/VoiceChipImage.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmGraphicsInput";
constexpr int kPlayWhileActive = 98;
constexpr int kCancelPhrase = 96;
constexpr int kCancelAll = 97;

/// The number a text starts with from a 1-based position: blanks are passed
/// over, reading stops at the first other character that is not a digit.
int numberFrom(const QString& text, int position)
{
    long long n = 0;
    for (int i = position - 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char(' '))
            continue;
        if (!ch.isDigit() || ch.unicode() > '9')
            break;
        n = n * 10 + (ch.unicode() - '0');
        // Stops long digit runs well before they could overflow; the result still fits an int.
        if (n > 100000)
            break;
    }
    return int(n);
}

} // namespace

QString CallInputText(int slot, int input, int plays, int phrase)
{
    // The fixed pieces set the positions ParseCallInputText relies on: 6 characters, 2 digits,
    // then 9 characters, so the input starts at character 18. Changing a label or its spacing
    // means changing the parser too.
    QString text = QStringLiteral("Card: ") + LeadingZeroes(QString::number(slot), 2) + QStringLiteral("  Input: ") +
                   LeadingZeroes(QString::number(input), 2);
    if (plays == kCancelAll)
        return text + QStringLiteral(" - ( Cancel All Phrases )");
    text += (plays == kCancelPhrase ? QStringLiteral(" - ( Cancel Phrase ") : QStringLiteral(" - ( Play Phrase ")) +
            QString::number(phrase);
    const QString desc = GetVChipPhraseDesc(phrase);
    if (!desc.isEmpty())
        text += QStringLiteral(" - ") + desc;
    return text + QStringLiteral(" )");
}

std::vector<CallInputOffer> OfferedCallInputs(int sysType)
{
    std::vector<CallInputOffer> offers;
    const QString letter = CardCatalog().GetLetterFromType(10);
    if (letter.isEmpty() || !SysHasVoice(sysType))
        return offers;
    const Where where{kModule, "FillBoxes"};
    const ConfigState& cfg = Ctx().config;
    for (int s = 1; s <= 15; ++s) {
        if (cfg.SlotLetters[std::size_t(s - 1)] != letter)
            continue;
        // One Attempt per slot, so that trouble with one card does not end the search through the
        // others.
        Attempt(where, [&] {
            const Db db = ConfigDb();
            const QVariant cardNo =
                db.scalar(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=? ORDER BY CardNo"), {s});
            if (cardNo.isNull() || cardNo.toInt() < 1 || cardNo.toInt() > 5)
                return;
            // Each card owns 72 consecutive ids: card 2 has 73 to 144, so id 80 is its input 8.
            const int first = (cardNo.toInt() - 1) * 72 + 1;
            db.forEach(QStringLiteral("SELECT InputCardsId, Byte2, ExtByte1 FROM INPUTCARDS WHERE (Byte1=1) AND "
                                      "(InputCardsId >= ?) AND (InputCardsId <= ?) ORDER BY InputCardsId"),
                       {first, first + 71}, [&](const QSqlQuery& q) {
                           const int id = q.value(0).toInt();
                           const int n = id - first + 1;
                           // The play mode is the low seven bits; the top bit is masked off before
                           // the comparison with 98.
                           const int plays = q.value(2).toInt() & 127;
                           if (id <= 0 || n < 1 || n > 72 || plays == kPlayWhileActive)
                               return;
                           offers.push_back({s, n, CallInputText(s, n, plays, q.value(1).toInt())});
                       });
        });
    }
    return offers;
}

CallInputMap ReadCallInputMap(int stationId)
{
    CallInputMap m;
    Attempt({kModule, "FillBoxes"}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT Byte1High, Byte1Low, Byte2, Byte3 FROM CBINPUTMAPS WHERE StationID=?"), {stationId});
        if (!q.next())
            return;
        m.exists = true;
        m.dayCard = q.value(0).toInt();
        m.nightCard = q.value(1).toInt();
        // A stored 0 reads back as input 1 even when the card is 0, so test the card, not the
        // input, to see whether a choice exists.
        m.dayInput = (q.value(2).toInt() & 127) + 1;
        m.nightInput = (q.value(3).toInt() & 127) + 1;
    });
    return m;
}

CallInputPick ParseCallInputText(const QString& text)
{
    return {numberFrom(text, 7), numberFrom(text, 18)};
}

bool StoreCallInputMap(int stationId, const CallInputPick& day, const CallInputPick& night)
{
    bool exists = false;
    Attempt({kModule, "SaveData"}, [&] {
        // An UPDATE that matches no row raises no error, so the row is looked for first. If this
        // read fails, exists stays false and nothing is written.
        exists = ConfigDb()
                     .scalar(QStringLiteral("SELECT count(*) FROM CBINPUTMAPS WHERE StationID=?"), {stationId})
                     .toInt() > 0;
    });
    if (!exists)
        return false;
    return StoreEdits({kModule, "SaveData"}, [&] {
        ConfigDb().exec(
            QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=?, Byte1Low=?, Byte2=?, Byte3=? WHERE StationID=?"),
            {day.card, night.card, day.input > 0 ? day.input - 1 : 0, night.input > 0 ? night.input - 1 : 0,
             stationId});
    });
}

} // namespace qmb
