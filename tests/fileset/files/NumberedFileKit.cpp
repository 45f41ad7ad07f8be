/*
 * Gives tests short helpers to run SQL on the working database and seeders that fill its tables
 * with predictable rows. The helpers and seeders reach the database through ConfigDb(), so they
 * act on whichever working database is current. The seeders insert without clearing first, so each
 * belongs once on a fresh database, before a test alters single rows.
 */
#include "NumberedFileKit.h"

#include "core/State.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qmb::test::kit {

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
        // Cells are joined in the order of the SELECT, so expected strings depend on that order. A
        // query without rows gives an empty list.
        for (int i = 0; i < q.record().count(); ++i)
            cells << CellText(q.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The guard and databases are members and so are built before this body runs. Tests start as type
// 4, version 5.08, unless they call setCurrent() themselves.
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
    // One transaction spans the 1560 inserts: 15 boards with 24, 72 and 8 rows each.
    Transaction tx(ConfigDb());
    for (int board = 0; board < 15; ++board) {
        for (int p = 1; p <= 24; ++p) {
            // Numbers run on across boards: board 0 has 1 to 24, and board 14 ends at 14 * 24 + 24
            // = 360.
            const int id = board * 24 + p;
            // The station's place p shows in three columns, so swapped rows are noticed. For p =
            // 24, SLDataNight is 200, VectoredDay2 is 0 and VectoredNight2 is 1.
            Sql(QStringLiteral("INSERT INTO DEFINEDARCH (DArchID, DArchStn, Board, Arch, AccessDN, SLDataDay, "
                               "SLDataNight, VectoredDay1, VectoredDay2, VectoredNight1, VectoredNight2, CallerID, "
                               "DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB6, EB7, EB8) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {id, id, board, QString::number(100 + id), 0x66, 224, 224 - p, 128, p % 4, 128, (p + 1) % 4});
        }
        // Group 1 has 255 in its three bytes on each board, while the others carry their own
        // number and board: group 2 on board 3 is 2, 3, 0.
        for (int g = 1; g <= 72; ++g)
            Sql(QStringLiteral("INSERT INTO GROUPS (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)"),
                {board, g, g == 1 ? 255 : g, g == 1 ? 255 : board, g == 1 ? 255 : 0});
        // The values stay within a byte: the largest, for t = 8, is 208.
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
    // The 18 rows of a list are identical, with no position column set here.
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

// Days and groups share one counter that starts at 1, and 366 covers a leap year.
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
    // Relays and byte numbers both count from 1, giving 8 * 37 = 296 rows.
    for (int r = 1; r <= 8; ++r)
        for (int k = 1; k <= 37; ++k)
            Sql(QStringLiteral("INSERT INTO FOLLOWGROUPS (RelayNo, ByteNum, ByteVal) VALUES (?, ?, 0)"), {r, k});
    tx.commit();
}

} // namespace qmb::test::kit
