#include "link/SerialDevice.h"

#include "core/Paths.h"

#include <QMap>
#include <QSettings>
#include <QStringList>

namespace qmb {

bool SerialSettings::parse(const QString& text, SerialSettings& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    SerialSettings s;
    s.baud = parts[0].trimmed().toInt(&ok1);
    const QString p = parts[1].trimmed().toLower();
    s.dataBits = parts[2].trimmed().toInt(&ok2);
    s.stopBits = parts[3].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || p.size() != 1 || !QStringLiteral("neoms").contains(p))
        return false;
    s.parity = p[0].toLatin1();
    out = s;
    return true;
}

namespace {

QMap<int, QString>& overrides()
{
    static QMap<int, QString> m;
    return m;
}

} // namespace

QString ComPortDevicePath(int port)
{
    const auto it = overrides().constFind(port);
    if (it != overrides().constEnd())
        return it.value();
    const QString configured = OpenSettings()->value(QStringLiteral("Settings/ComPort%1").arg(port)).toString();
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void OverrideComPortPath(int port, const QString& path)
{
    if (path.isEmpty())
        overrides().remove(port);
    else
        overrides().insert(port, path);
}

} // namespace qmb
