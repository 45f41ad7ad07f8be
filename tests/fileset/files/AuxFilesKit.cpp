#include "AuxFilesKit.h"

#include "core/State.h"

#include <QFile>

namespace qmb::test::aux
{

QByteArray Field(const QString& text, int width)
{
    QByteArray b = text.toLatin1();
    b.append(QByteArray(width - int(b.size()), ' '));
    return b;
}

QByteArray Ansi(const QString& text)
{
    return text.toLatin1();
}

void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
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
