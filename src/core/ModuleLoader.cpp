#include "core/ModuleLoader.h"

#include "core/Paths.h"

#include <QDir>
#include <QLibrary>

#include <map>
#include <utility>

namespace qmb
{

namespace
{
QString& FolderForTest()
{
    static QString folder;
    return folder;
}
} // namespace

void SetModuleFolderForTest(const QString& folder)
{
    FolderForTest() = folder;
}

const void* LoadModuleTable(const QString& name, const QString& what, const char* entry, QString* why)
{
    const QString folder = FolderForTest().isEmpty() ? ModuleFolder() : FolderForTest();
    const QString path = QDir(folder).filePath(name);
    // One table for each module file and entry asked for (tests ask for a missing one too).
    static std::map<std::pair<QString, QByteArray>, const void*> loaded;
    const auto key = std::make_pair(path, QByteArray(entry));
    if (const auto it = loaded.find(key); it != loaded.end())
        return it->second;

    const QString failed = QStringLiteral("%1 (%2) could not be loaded: ").arg(what, path);
    QLibrary lib(path);
    if (!lib.load()) {
        if (why)
            *why = failed + lib.errorString();
        return nullptr;
    }
    using Entry = const void* (*)();
    const auto take = reinterpret_cast<Entry>(lib.resolve(entry));
    const void* table = take ? take() : nullptr;
    if (!table) {
        if (why)
            *why = failed + QStringLiteral("it lacks ") + QString::fromLatin1(entry);
        return nullptr;
    }
    // The module stays loaded: QLibrary unloads only when asked to.
    return loaded.emplace(key, table).first->second;
}

} // namespace qmb
