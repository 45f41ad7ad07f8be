#pragma once
// Per-user settings of the tool: one store named after the tool's title,
// section "Settings", every value kept as text.
#include <QSettings>
#include <QString>
#include <memory>

namespace qmb {

/// Path of the settings file: the user's configuration folder, or the data
/// folder when QMB_DATA_DIR overrides it (tests, portable runs), so that a
/// portable run never touches the user's own settings.
QString SettingsFilePath();

/// The settings store, opened on the file above.
std::unique_ptr<QSettings> OpenSettings();

/// Value of a key of section "Settings"; the default when it is absent.
QString GetSetting(const QString& key, const QString& defaultValue = QString());
/// Stores a key of section "Settings" as text, at once.
void SaveSetting(const QString& key, const QString& value);
/// True when the key is present.
bool HasSetting(const QString& key);

/// The decimal number at the start of a text (after leading blanks, with an
/// optional sign), as a 16-bit integer; 0 when the text does not begin with one.
int NumberOfText(const QString& text);

} // namespace qmb
