/*
 * Keeps what is plugged into the configuration window: a factory for each registered card kind and
 * one graphics window opener. Both sit in function-local statics built on first use, so
 * registration does not depend on initialisation order.
 */
#include "editors/stations/ui/ConfigScreen.h"

#include <map>

namespace qmb
{

namespace
{
std::map<ConfigScreenKind, ConfigScreenFactory>& registry()
{
    static std::map<ConfigScreenKind, ConfigScreenFactory> r;
    return r;
}
StationWindowOpener& opener()
{
    static StationWindowOpener o;
    return o;
}
} // namespace

void RegisterConfigScreen(ConfigScreenKind kind, ConfigScreenFactory factory)
{
    // Registering a kind again replaces its factory.
    registry()[kind] = std::move(factory);
}

ConfigScreenFactory ConfigScreenFor(ConfigScreenKind kind)
{
    // Uses find because indexing would add an empty entry for an unregistered kind.
    const auto it = registry().find(kind);
    return it == registry().end() ? ConfigScreenFactory{} : it->second;
}

void SetGraphicsWindowOpener(StationWindowOpener o)
{
    opener() = std::move(o);
}
const StationWindowOpener& GraphicsWindowOpener()
{
    return opener();
}

} // namespace qmb
