#pragma once
// An install that lacks its run-time modules: while alive, the program looks
// for its modules in a folder of its own (empty, unless a test puts a
// broken module there).
#include "core/ModuleLoader.h"

#include <QTemporaryDir>

namespace qmb::test
{

class ModulesMissing
{
  public:
    ModulesMissing() { SetModuleFolderForTest(dir_.path()); }
    ~ModulesMissing() { SetModuleFolderForTest(QString()); }
    ModulesMissing(const ModulesMissing&) = delete;
    ModulesMissing& operator=(const ModulesMissing&) = delete;
    /// Path of a file in the folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

} // namespace qmb::test
