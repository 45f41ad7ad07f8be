#include "app/StartupWarmUp.h"

#include "core/Database.h"
#include "startup/ui/Logos.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSqlDriverPlugin>
#include <QThread>
#include <fontconfig/fontconfig.h>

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

    // The system database is opened first, a few milliseconds from now. The
    // driver is named by its file: the plugin folders are known only once
    // the application object is there. The file is found here, on the
    // program's main thread, which alone reads Qt's own configuration.
    const QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlite.so");
    std::promise<QSqlDriverPlugin*> loaded;
    driverPlugin_ = loaded.get_future().share();
    if (!QFileInfo(file).isFile()) {
        loaded.set_value(nullptr);
        return;
    }
    driver_ = std::thread([file, mainThread = QThread::currentThread(), loaded = std::move(loaded)]() mutable {
        QPluginLoader driver(file);
        QObject* plugin = driver.instance(); // stays loaded: the connections use it
        if (plugin)
            plugin->moveToThread(mainThread);
        loaded.set_value(qobject_cast<QSqlDriverPlugin*>(plugin));
    });
    Db::setDriverMaker([plugin = driverPlugin_]() -> QSqlDriver* {
        QSqlDriverPlugin* const p = plugin.get();
        return p ? p->create(QStringLiteral("QSQLITE")) : nullptr;
    });
}

bool StartupWarmUp::DriverLoaded() const { return driverPlugin_.get() != nullptr; }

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
    for (std::thread* t : {&splash_, &driver_, &fontConfig_})
        if (t->joinable())
            t->join();
}

} // namespace qmb
