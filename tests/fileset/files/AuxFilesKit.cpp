/*
 * Builds the space-padded name fields for golden bytes and gives the fixture its databases and
 * current type.
 */
#include "AuxFilesKit.h"

#include "core/Cp1252.h"
#include "core/State.h"

#include <QFile>

namespace qmb::test::aux
{

QByteArray Field(const QString& text, int width)
{
    QByteArray b = ToCp1252(text);
    // A text longer than width is returned whole and unpadded, as Qt makes an empty array from a
    // negative size.
    b.append(QByteArray(width - int(b.size()), ' '));
    return b;
}

QByteArray Ansi(const QString& text)
{
    return text.toLatin1();
}

AuxFileTest::AuxFileTest()
{
    dbs_.emplace();
    setCurrent(4, kit::V508());
}

void AuxFileTest::freshDatabase()
{
    dbs_.reset();
    dbs_.emplace();
}

void AuxFileTest::setCurrent(int sysType, Single version)
{
    Ctx().config.CurSystemType = sysType;
    Ctx().config.CurFileVersion = version;
}

} // namespace qmb::test::aux
