// The yardstick of the start-up benchmark: a bare main window, started and
// reported the same way as the program (QMB_REPORT_SHOWN).
#include "app/ShownReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (qmb::ShownReportWanted())
        qmb::ReportWhenShown(&window);
    window.show();
    return app.exec();
}
