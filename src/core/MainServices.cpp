/*
 * Sleeps in the default wait and never reports a stop request.
 */
#include "core/MainServices.h"

#include <QThread>

namespace qmb {

bool IMainWindow::WaitAMoment(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    return true;
}

} // namespace qmb
