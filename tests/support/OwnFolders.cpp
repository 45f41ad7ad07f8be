/*
 * Points environment variables at subfolders of one temporary folder. point() makes each folder
 * and records the variable's former state in old_ before changing it, and the destructor plays
 * old_ back; dir_ goes after that.
 */
#include "support/OwnFolders.h"

#include <QDir>
#include <QFile>

namespace qmb::test
{

OwnFolders::OwnFolders()
{
    dir_.setAutoRemove(true);
    if (!dir_.isValid())
        return;
    valid_ = true;
    point("HOME", dir_.filePath(QStringLiteral("home")));
    point("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("home/.config")));
    point("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("home/.cache")));
    point("XDG_DATA_HOME", dir_.filePath(QStringLiteral("home/.local/share")));
    point("XDG_STATE_HOME", dir_.filePath(QStringLiteral("home/.local/state")));
    // Qt refuses a run-time folder that others may enter.
    point("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")), true);
    point("QMB_DATA_DIR", dir_.filePath(QStringLiteral("data")), true);
}

OwnFolders::~OwnFolders()
{
    for (auto it = old_.rbegin(); it != old_.rend(); ++it) {
        // An unset variable and an empty one both read as an empty array, so wasSet tells them
        // apart.
        if (it->wasSet)
            qputenv(it->variable, it->value);
        else
            qunsetenv(it->variable);
    }
}

void OwnFolders::point(const char* variable, const QString& folder, bool privateFolder)
{
    QDir().mkpath(folder);
    if (privateFolder)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only the pointer to the name is kept, so it must outlive this object, as a string literal
    // does.
    old_.push_back({variable, qEnvironmentVariableIsSet(variable), qgetenv(variable)});
    qputenv(variable, QFile::encodeName(folder));
}

} // namespace qmb::test
