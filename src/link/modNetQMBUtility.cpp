/*
 * Turns a controller's revision text into a number, after taking off its leading R or its
 * parentheses.
 */
#include "link/modNetQMBUtility.h"

#include "core/Utility.h"

namespace qmb {

Single RevToSingle(const QString& text)
{
    QString number;
    if (!text.isEmpty() && text[0].toUpper() == QLatin1Char('R'))
        number = text.mid(1);
    else if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        number = text.mid(1, text.size() - 2);
    // A lone "R" or "()" leaves nothing to parse.
    if (number.isEmpty() || !IsDecimalNumber(number))
        return 0.0f;
    bool ok = false;
    const float v = number.toFloat(&ok);
    return ok ? v : 0.0f;
}

} // namespace qmb
