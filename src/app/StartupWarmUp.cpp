#include "app/StartupWarmUp.h"

#include "startup/ui/Logos.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <fontconfig/fontconfig.h>

namespace qmb
{

StartupWarmUp::StartupWarmUp()
    // The font configuration takes longer to read than the window system
    // takes to start; it is safe to read on any thread, and read once.
    : fontConfig_([] { FcInit(); })
{
    // The system database is opened first, a few milliseconds from now. The
    // driver is named by its file: the plugin folders are known only once
    // the application object is there. The file is found here, on the
    // program's main thread, which alone reads Qt's own configuration.
    const QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlite.so");
    if (!QFileInfo(file).isFile())
        return;
    driver_ = std::thread([file] {
        QPluginLoader driver(file);
        driver.load(); // stays loaded: the connections use it
    });
}

void StartupWarmUp::ApplicationMade(int sysType)
{
    // The splash: the font database with the normal font of its labels, and
    // its picture.
    splash_ = std::thread([sysType] {
        QFontMetrics(QFont()).height();
        PrepareLogo(sysType);
    });
}

StartupWarmUp::~StartupWarmUp()
{
    for (std::thread* t : {&driver_, &fontConfig_, &splash_})
        if (t->joinable())
            t->join();
}

} // namespace qmb
