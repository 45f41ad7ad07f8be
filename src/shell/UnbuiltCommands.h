#pragma once
// Menu commands whose windows are not built yet. Choosing one tells the user
// so instead of doing nothing; the list lives in UnbuiltCommands.cpp.
#include <QString>
#include <QStringList>

namespace qmb
{

/// The menu item names (mnu...) of the commands not built yet, sorted.
const QStringList& UnbuiltCommands();

/// True when the menu item is on the list above.
bool IsUnbuiltCommand(const QString& item);

/// What the user is told when choosing such a command.
QString UnbuiltCommandText();

} // namespace qmb
