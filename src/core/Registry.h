#pragma once
// Reading one text value of the machine-wide or per-user settings: the
// settings other programs leave for this one (the audio converter's path and
// version). A key "SOFTWARE\<Company>\<Product>[\<Group>...]" is the settings
// file <Company>/<Product>.ini in the system configuration folders
// (XDG_CONFIG_DIRS, /etc/xdg when unset) or in the user's configuration
// folder, and the rest of the key is a group inside it. Nothing is written.
#include <QString>

namespace qmb
{

enum class RegistryRoot { LocalMachine, CurrentUser };

/// True only when the key exists and holds a text value of that name; the
/// value is then read (without a trailing NUL). value is "" otherwise.
bool ReadRegistryString(RegistryRoot root, const QString& key, const QString& valueName, QString& value);

} // namespace qmb
