#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tessaly LX System Programmer"));
    label.show();
    return app.exec();
}
