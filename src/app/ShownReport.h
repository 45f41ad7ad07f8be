#pragma once
// For the start-up benchmark and the install test only: with QMB_REPORT_SHOWN
// set in the environment, a program prints the moment its main window is
// shown and ends there. Header-only and Qt-only, so that the bare window the
// benchmark compares against reports the same way.
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qmb
{

/// True when the environment asks for the report.
inline bool ShownReportWanted()
{
    return qEnvironmentVariableIsSet("QMB_REPORT_SHOWN");
}

/// When the window is first shown, prints "shown <ms since the epoch>" and
/// then the extra lines, and ends the program at once (no window after it
/// opens, nothing is saved; the system lets go of the instance lock).
inline void ReportWhenShown(QWidget* window, const QString& extra = QString())
{
    class Reporter : public QObject
    {
    public:
        Reporter(QObject* parent, const QString& extra) : QObject(parent), extra_(extra)
        {
        }

        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                const double ms = double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0;
                std::printf("shown %.3f\n", ms);
                if (!extra_.isEmpty())
                    std::printf("%s\n", extra_.toLocal8Bit().constData());
                std::fflush(stdout);
                std::_Exit(0);
            }
            return false;
        }

    private:
        QString extra_;
    };
    window->installEventFilter(new Reporter(window, extra));
}

} // namespace qmb
