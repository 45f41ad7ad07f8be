#include "core/Capabilities.h"
#include "startup/StartupSequence.h"
#include "startup/SysDatabase.h"

namespace qmb {

StartupServices DefaultStartupServices()
{
    StartupServices s;
    s.initSysOptions = [] { InitSysOptions(); };
    s.sysBaudRate = [](int type) { return SysBaudRate(type); };
    s.sysDefVoiceFileName = [](int type) { return SysDefVoiceFileName(type); };
    s.copyTemplate = [](const QString& from, const QString& to) { return CopyFile(from, to); };
    // The card catalogue is built by its own area; until it is wired the
    // catalogue step always succeeds.
    s.initSystemCards = [](int) { return true; };
    return s;
}

} // namespace qmb
