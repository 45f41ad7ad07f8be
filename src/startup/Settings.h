#pragma once
// Per-user settings of the tool, section "Settings", every value kept as
// text, in the program's one settings store (OpenSettings in core/Paths.h).
#include "core/Paths.h"

#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>

namespace qmb
{

/// Value of a key of section "Settings"; the default when it is absent.
QString GetSetting(const QString& key, const QString& defaultValue = QString());
/// Stores a key of section "Settings" as text, at once.
void SaveSetting(const QString& key, const QString& value);
/// Stores several keys of section "Settings" at once, in one write of the
/// store; none when every key already holds its value.
void SaveSettings(const QList<QPair<QString, QString>>& values);
/// True when the key is present.
bool HasSetting(const QString& key);

/// The decimal number at the start of a text (after leading blanks, with an
/// optional sign), as a 16-bit integer; 0 when the text does not begin with one.
int NumberOfText(const QString& text);

} // namespace qmb
