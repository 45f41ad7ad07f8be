#pragma once
// An install that lacks its run-time modules: while alive, the program looks
// for its modules in a folder of its own (empty, unless a test puts a
// broken module there), or in the folder given (a stale install).
#include "core/ModuleLoader.h"
#include "core/State.h"

#include <QTemporaryDir>
#include <vector>

namespace qmb::test
{

class ModulesMissing
{
  public:
    ModulesMissing() { SetModuleFolderForTest(dir_.path()); }
    explicit ModulesMissing(const QString& folder) { SetModuleFolderForTest(folder); }
    ~ModulesMissing() { SetModuleFolderForTest(QString()); }
    ModulesMissing(const ModulesMissing&) = delete;
    ModulesMissing& operator=(const ModulesMissing&) = delete;
    /// Path of a file in the folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

/// How many of the errors give the reason a module could not be loaded;
/// what names the module as its loader does ("The printer module").
inline int ModuleLoadErrors(const std::vector<ErrorRecord>& errors, const QString& what)
{
    int n = 0;
    for (const ErrorRecord& e : errors)
        n += e.description.startsWith(what + QStringLiteral(" (")) &&
             e.description.contains(QStringLiteral(" could not be loaded: "));
    return n;
}

} // namespace qmb::test
