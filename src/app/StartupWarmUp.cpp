#include "app/StartupWarmUp.h"

#include "core/Database.h"
#include "startup/ui/Logos.h"

#include <QFont>
#include <QFontMetrics>
#include <QSqlDriverPlugin>
#include <fontconfig/fontconfig.h>

#ifdef QMB_SQLITE_DRIVER_LINKED
// The driver plugin's entry, which makes its one plugin object.
extern "C" QObject* qt_plugin_instance();
#endif

namespace qmb
{

StartupWarmUp::StartupWarmUp(int sysType) : sysType_(sysType)
{
    // A splash with texts needs the font configuration, which takes longer
    // to read than the window system takes to start; it is safe to read on
    // any thread, and read once. A splash that shows only its picture needs
    // no fonts: the main window reads them, built while the splash shows.
    if (!LogoOnWhite(sysType))
        fontConfig_ = std::thread([] { FcInit(); });

    // The SQLite driver is linked with the program, so it is loaded with it,
    // before main: the connections take their driver from its plugin object
    // and the start-up's checks open their databases at once, without
    // waiting for the application object and its plugin folders.
#ifdef QMB_SQLITE_DRIVER_LINKED
    driverPlugin_ = qobject_cast<QSqlDriverPlugin*>(qt_plugin_instance());
#endif
    if (driverPlugin_)
        Db::setDriverMaker([plugin = driverPlugin_]() { return plugin->create(QStringLiteral("QSQLITE")); });
}

bool StartupWarmUp::DriverLoaded() const { return driverPlugin_ != nullptr; }

void StartupWarmUp::ApplicationMade()
{
    // The splash: its picture and, when it shows texts, the font database
    // with the normal font of its labels. The font database reads the font
    // configuration being read above; it waits for it rather than reading it
    // a second time.
    splash_ = std::thread([this] {
        if (fontConfig_.joinable()) {
            fontConfig_.join();
            QFontMetrics(QFont()).height();
        }
        PrepareLogo(sysType_);
    });
}

StartupWarmUp::~StartupWarmUp()
{
    // The splash's thread joins the font configuration's when it was started.
    for (std::thread* t : {&splash_, &fontConfig_})
        if (t->joinable())
            t->join();
}

} // namespace qmb
