#include "app/ManualPictures.h"

#include "core/Capabilities.h"
#include "shell/ui/frmManual.h"
#include "startup/ui/frmLogin.h"
#include "startup/ui/frmSelectCPU.h"
#include "startup/ui/frmStartup.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace qmb
{

namespace
{

using WindowMaker = std::function<QWidget*()>;

QtMessageHandler qtHandler = nullptr;
void passOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

/// The pictured windows, by file name, as each first shows.
std::vector<std::pair<QString, WindowMaker>> pictured(const QString& manualFolder)
{
    return {
        {QStringLiteral("frmLogin_start.png"), [] { return new frmLogin; }},
        {QStringLiteral("frmStartup_start.png"), [] { return new frmStartup; }},
        {QStringLiteral("frmStartupComm_start.png"), [] { return new frmStartupComm; }},
        {QStringLiteral("frmSelectCPU_start.png"), [] { return new frmSelectCPU; }},
        {QStringLiteral("frmManual_start.png"),
         [manualFolder] {
             auto* w = new frmManual(nullptr, manualFolder);
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             w->ShowSection(manualFolder + QStringLiteral("start.html"), QString());
             return w;
         }},
    };
}

} // namespace

void QuietenWindowManagerWarnings() { qtHandler = qInstallMessageHandler(passOnMessage); }

QPixmap WindowAsSeen(QWidget* window)
{
    const QPixmap body = window->grab();
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::SplashScreen ||
        type == Qt::Popup || type == Qt::ToolTip)
        return body;
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.text = window->windowTitle();
    bar.icon = window->windowIcon();
    bar.titleBarState = Qt::WindowActive;
    bar.titleBarFlags = window->windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    bar.state |= QStyle::State_Active;
    bar.subControls = QStyle::SC_All;
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window);
    bar.rect = QRect(0, 0, window->width(), height);
    const qreal ratio = body.devicePixelRatio();
    QPixmap framed(QSize(window->width(), height + window->height()) * ratio);
    framed.setDevicePixelRatio(ratio);
    framed.fill(Qt::transparent);
    QPainter p(&framed);
    window->style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &p, window);
    p.drawPixmap(0, height, body);
    return framed;
}

QStringList ManualPictureNames()
{
    QStringList names;
    for (const auto& [file, make] : pictured(QString()))
        names << file;
    return names;
}

bool WriteManualPictures(const QString& folder, const QString& manualFolder, QString* why,
                         const std::function<void(QWidget* window, const QString& file)>& looked)
{
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = folder;
        return false;
    }
    bool written = true;
    for (const auto& [file, make] : pictured(QDir::cleanPath(manualFolder) + QLatin1Char('/'))) {
        std::unique_ptr<QWidget> window(make());
        window->show();
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(file);
        if (!WindowAsSeen(window.get()).save(path)) {
            written = false;
            if (why)
                *why = path;
        }
        if (looked)
            looked(window.get(), file);
        window->close();
    }
    return written;
}

} // namespace qmb
