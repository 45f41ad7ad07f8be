#include "startup/Settings.h"

#include <QFile>
#include <limits>

namespace qmb
{

namespace
{
const QString kGroup = QStringLiteral("Settings");
} // namespace

QString GetSetting(const QString& key, const QString& defaultValue)
{
    auto s = OpenSettings();
    s->beginGroup(kGroup);
    const QVariant v = s->value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& key, const QString& value)
{
    SaveSettings({{key, value}});
}

void SaveSettings(const QList<QPair<QString, QString>>& values)
{
    const QString path = SettingsFilePath();
    {
        auto s = OpenSettings();
        s->beginGroup(kGroup);
        bool changed = false;
        for (const auto& [key, value] : values) {
            // Writing the store means a synced file: skipped for a value it already holds.
            const QVariant stored = s->value(key);
            if (stored.isValid() && stored.toString() == value)
                continue;
            s->setValue(key, value);
            changed = true;
        }
        s->endGroup();
        if (!changed)
            return;
        s->sync();
    }
    // The store may hold the controller's connection details: private to the user.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool HasSetting(const QString& key)
{
    auto s = OpenSettings();
    s->beginGroup(kGroup);
    return s->contains(key);
}

int NumberOfText(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long n = 0;
    bool any = false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        n = n * 10 + (text[i].unicode() - '0');
        any = true;
        if (n > 100000)
            break;
        ++i;
    }
    if (!any)
        return 0;
    if (negative)
        n = -n;
    // An out-of-range number would overflow the 16-bit value; treat it as absent.
    if (n > std::numeric_limits<qint16>::max() || n < std::numeric_limits<qint16>::min())
        return 0;
    return int(n);
}

} // namespace qmb
