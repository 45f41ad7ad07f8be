/*
 * Binds the four start-up hooks to the program's own functions for options, baud rate, voice file
 * and cards, so StartupSequence can run with replacements in tests.
 */
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "startup/StartupSequence.h"

namespace qmb {

StartupServices DefaultStartupServices()
{
    StartupServices s;
    s.initSysOptions = [] { InitSysOptions(); };
    s.sysBaudRate = [](int type) { return SysBaudRate(type); };
    s.sysDefVoiceFileName = [](int type) { return SysDefVoiceFileName(type); };
    s.initSystemCards = [](int type) { return CardCatalog().InitSystemCards(std::int16_t(type)); };
    return s;
}

} // namespace qmb
