#pragma once
// A type-4 configuration with a general I/O card in slot 4 (card 1), a
// second one in slot 6 (card 2), a display-driver card in module 1 and a
// clock card in module 2.
#include "editors/cards/GioInputs.h"
#include "editors/stations/StationFixture.h"

namespace qmb::test
{

class CardsFixture : public StationFixture
{
  protected:
    SlotLetterTable cardSet() const
    {
        return letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {6, "I"}, {21, "D"}, {22, "C"}});
    }
    void openCards(Single version = kVer5_08)
    {
        openConfig(version, cardSet());
        db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=4 WHERE CardNo=1"));
        db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=6 WHERE CardNo=2"));
        Ctx().config.DataChanged = false;
    }
    InputRow row(int id) const
    {
        QSqlQuery q = db.exec(
            QStringLiteral(
                "SELECT Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3 FROM INPUTCARDS WHERE InputCardsId=?"),
            {id});
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
    }
    void setRow(int id, const InputRow& r) const
    {
        db.exec(QStringLiteral("UPDATE INPUTCARDS SET Byte1=?, Byte2=?, Byte3=?, ExtByte1=?, ExtByte2=?, ExtByte3=? "
                               "WHERE InputCardsId=?"),
                {r.b1, r.b2, r.b3, r.e1, r.e2, r.e3, id});
    }
    QVariant graphics(int station, const char* name) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM GRAPHICS WHERE GraphicsNo=?").arg(QLatin1String(name)),
                         {station - 1});
    }
    /// openCards with every station's graphics output cleared (Byte1 7: no card).
    void openGraphicsCards()
    {
        openCards(); // graphics I/O cards in slots 4 and 6
        db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0, Byte3=0"));
    }
    /// The station's first count GRAPHICS bytes as "b1/b2/b3".
    QString bytes(int station, int count = 3) const
    {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << graphics(station, QStringLiteral("Byte%1").arg(i).toLatin1().constData()).toString();
        return out.join(QLatin1Char('/'));
    }
    void setGraphics(int station, int b1, int b2, int b3 = 0) const
    {
        db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=?, Byte3=? WHERE GraphicsNo=?"),
                {b1, b2, b3, station - 1});
    }
    QVariant module(int m, const char* name) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM DEFAUX WHERE CardNo=?").arg(QLatin1String(name)), {m});
    }
    int byte4() const { return db.scalar(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1")).toInt(); }
};

} // namespace qmb::test
