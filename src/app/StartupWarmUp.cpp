#include "app/StartupWarmUp.h"

#include "startup/ui/Logos.h"

#include <QFont>
#include <QFontMetrics>
#include <QPluginLoader>
#include <QSqlDatabase>

namespace qmb
{

StartupWarmUp::StartupWarmUp(int sysType)
    // The system database is opened first, a few milliseconds from now.
    : driver_([] {
          if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
              QPluginLoader driver(QStringLiteral("sqldrivers/qsqlite"));
              driver.load(); // stays loaded: the connections use it
          }
      }),
      // Then the splash: the font database with the normal font of its
      // labels, and its picture.
      splash_([sysType] {
          QFontMetrics(QFont()).height();
          PrepareLogo(sysType);
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    for (std::thread* t : {&driver_, &splash_})
        if (t->joinable())
            t->join();
}

} // namespace qmb
