#include "app/StartupWarmUp.h"

#include "startup/ui/Logos.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPluginLoader>
#include <QSqlDatabase>

namespace qmb
{

StartupWarmUp::StartupWarmUp(int sysType)
    : thread_([sysType] {
          // The system database is opened first, a few milliseconds from now.
          if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
              QPluginLoader driver(QStringLiteral("sqldrivers/qsqlite"));
              driver.load(); // stays loaded: the connections use it
          }
          // Then the splash: its labels in the normal font, and its picture.
          QFontDatabase::families();
          QFontMetrics(QFont()).height();
          PrepareLogo(sysType);
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace qmb
