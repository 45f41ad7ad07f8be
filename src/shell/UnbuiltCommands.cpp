#include "shell/UnbuiltCommands.h"

#include <algorithm>
#include <initializer_list>

namespace qmb
{

namespace
{
// One menu item name a line, sorted. When the window behind a command is
// built, its line goes; the list is empty once every command is built.
const std::initializer_list<const char*> kUnbuilt = {};
} // namespace

const QStringList& UnbuiltCommands()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char* item : kUnbuilt)
            l << QString::fromLatin1(item);
        return l;
    }();
    return list;
}

bool IsUnbuiltCommand(const QString& item)
{
    const QStringList& l = UnbuiltCommands();
    return std::binary_search(l.begin(), l.end(), item);
}

QString UnbuiltCommandText()
{
    return QStringLiteral("This command is not available in this version.");
}

} // namespace qmb
