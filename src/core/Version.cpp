/*
 * Converts versions between text and single precision; each parenthesis is dropped on its own, so
 * "(5.08" still reads as 5.08.
 */
#include "core/Version.h"

namespace qmb {

Single VersionFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith('('))
        t = t.mid(1);
    if (t.endsWith(')'))
        t.chop(1);
    bool ok = false;
    const float v = t.trimmed().toFloat(&ok);
    return ok ? v : 0.0f;
}

QString VersionToText(Single v)
{
    return QString::number(double(v), 'f', 2);
}

} // namespace qmb
