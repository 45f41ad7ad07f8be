/*
 * Saves an environment variable, points it at a new temporary folder, and restores it when the
 * object goes.
 */
#include "support/ScratchFolder.h"

namespace qmb::test {

ScratchFolder::ScratchFolder(const char* variable) : variable_(variable), old_(qgetenv(variable))
{
    qputenv(variable_, dir_.path().toLocal8Bit());
}

ScratchFolder::~ScratchFolder()
{
    if (old_.isEmpty())
        qunsetenv(variable_);
    else
        qputenv(variable_, old_);
}

} // namespace qmb::test
