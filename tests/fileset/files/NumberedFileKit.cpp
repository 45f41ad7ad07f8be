#include "NumberedFileKit.h"

#include "core/State.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qmb::test::kit {

namespace {

QString hexRow(const QByteArray& b, int start)
{
    QString s = QStringLiteral("%1:").arg(start, 5, 10, QLatin1Char(' '));
    for (int i = start; i < start + 16; ++i) {
        if (i < b.size())
            s += QStringLiteral(" %1").arg(std::uint8_t(b.at(i)), 2, 16, QLatin1Char('0'));
        else
            s += QStringLiteral(" --");
    }
    return s;
}

} // namespace

QString HexDiff(const QByteArray& expected, const QByteArray& actual)
{
    QString out = QStringLiteral("expected %1 bytes, got %2\n").arg(expected.size()).arg(actual.size());
    const int n = int(std::max(expected.size(), actual.size()));
    int shown = 0;
    int lastRow = -1;
    for (int i = 0; i < n && shown < 6; ++i) {
        const bool differ = i >= expected.size() || i >= actual.size() || expected.at(i) != actual.at(i);
        if (!differ)
            continue;
        const int row = i / 16 * 16;
        if (row == lastRow)
            continue;
        lastRow = row;
        ++shown;
        out += QStringLiteral("first difference in row at offset %1 (byte %2)\n").arg(row).arg(i);
        out += QStringLiteral("  expected ") + hexRow(expected, row) + QLatin1Char('\n');
        out += QStringLiteral("  actual   ") + hexRow(actual, row) + QLatin1Char('\n');
    }
    return out;
}

::testing::AssertionResult SameBytes(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << HexDiff(expected, actual).toStdString();
}

void Sql(const QString& sql, const QVariantList& binds)
{
    ConfigDb().exec(sql, binds);
}

QVariant Value(const QString& sql, const QVariantList& binds)
{
    return ConfigDb().scalar(sql, binds);
}

QStringList Rows(const QString& sql, const QVariantList& binds)
{
    QStringList out;
    QSqlQuery q = ConfigDb().exec(sql, binds);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

NumberedFileTest::NumberedFileTest()
{
    setCurrent(4, V508());
}

void NumberedFileTest::setCurrent(int sysType, Single version)
{
    Ctx().config.CurSystemType = sysType;
    Ctx().config.CurFileVersion = version;
}

void SeedBoards()
{
    Transaction tx(ConfigDb());
    for (int board = 0; board < 15; ++board) {
        for (int p = 1; p <= 24; ++p) {
            const int id = board * 24 + p;
            Sql(QStringLiteral("INSERT INTO DEFINEDARCH (DArchID, DArchStn, Board, Arch, AccessDN, SLDataDay, "
                               "SLDataNight, VectoredDay1, VectoredDay2, VectoredNight1, VectoredNight2, CallerID, "
                               "DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB6, EB7, EB8) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {id, id, board, QString::number(100 + id), 0x66, 224, 224 - p, 128, p % 4, 128, (p + 1) % 4});
        }
        for (int g = 1; g <= 72; ++g)
            Sql(QStringLiteral("INSERT INTO GROUPS (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)"),
                {board, g, g == 1 ? 255 : g, g == 1 ? 255 : board, g == 1 ? 255 : 0});
        for (int t = 1; t <= 8; ++t)
            Sql(QStringLiteral("INSERT INTO EVENTDIST (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)"),
                {board, t, t, 16 + board, 200 + t});
    }
    tx.commit();
}

void SeedCardTables()
{
    Transaction tx(ConfigDb());
    for (int k = 0; k < 360; ++k)
        Sql(QStringLiteral("INSERT INTO GRAPHICS (GraphicsNo, Byte1, Byte2, Byte3) VALUES (?, 7, 0, 0)"), {k});
    for (int list = 1; list <= 2; ++list)
        for (int e = 0; e < 18; ++e)
            Sql(QStringLiteral("INSERT INTO SPECIALLIST (List, Arch) VALUES (?, NULL)"), {list});
    for (int j = 0; j < 360; ++j)
        Sql(QStringLiteral("INSERT INTO INPUTCARDS (Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3) "
                           "VALUES (0, 0, 0, 0, 0, 0)"));
    for (int c = 1; c <= 5; ++c)
        Sql(QStringLiteral("INSERT INTO INPUTCARDINFO (CardNo, CardSlot, Relay) VALUES (?, 0, 255)"), {c});
    for (int g = 1; g <= 72; ++g)
        Sql(QStringLiteral("INSERT INTO PAGEGROUPS (PageGroup, BoardNo) VALUES (?, 255)"), {g});
    for (int b = 0; b < 15; ++b)
        Sql(QStringLiteral("INSERT INTO LINKXPT (BoardNo, FirstLevel, SecondLevel) VALUES (?, 255, 255)"), {b});
    tx.commit();
}

void SeedCalendar()
{
    Transaction tx(ConfigDb());
    for (int d = 1; d <= 366; ++d) {
        Sql(QStringLiteral("INSERT INTO SCHEDULEDATES (DateNum, GroupNum, IsHoliday) VALUES (?, 0, 0)"), {d});
        Sql(QStringLiteral("INSERT INTO SCHEDULEGROUPS (GroupNum, Byte1, Byte2) VALUES (?, 0, 0)"), {d});
    }
    tx.commit();
}

void SeedFollowGroups()
{
    Transaction tx(ConfigDb());
    for (int r = 1; r <= 8; ++r)
        for (int k = 1; k <= 37; ++k)
            Sql(QStringLiteral("INSERT INTO FOLLOWGROUPS (RelayNo, ByteNum, ByteVal) VALUES (?, ?, 0)"), {r, k});
    tx.commit();
}

} // namespace qmb::test::kit
