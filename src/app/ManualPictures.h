#pragma once
// Pictures of the windows the manual shows, drawn from the program's own
// windows: by the build into the manual's folder, and by the window gallery
// with its other pictures.
#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace qmb
{

class ISerialPortDevice;

/// What the pictures of the link's windows are drawn through: serial ports
/// that lead to a controller (on the build's machine, a simulated one in
/// the same program) and to a modem in front of it, and the controller's
/// password, which the pictured password prompt is answered with.
struct PicturedLink {
    std::function<std::unique_ptr<ISerialPortDevice>()> controller;
    std::function<std::unique_ptr<ISerialPortDevice>()> modem;
    QString password;
    /// The controller answers as one of this system type from now on (a
    /// type 5 keeps recorded announcements and offers them by FTP).
    std::function<void(int type)> answerAs;
    /// The FTP server of such a controller's announcements on 127.0.0.1
    /// (its port, 0 for none) and its password.
    int ftpPort = 0;
    QString ftpPassword;
};

/// What the user sees of a window: a window of its own under the title bar
/// a window manager puts over it (the window's icon, its title and buttons,
/// drawn by the style as a child window's frame is), a child window as it is.
QPixmap WindowAsSeen(QWidget* window);

/// The offscreen platform's setting (QT_QPA_PLATFORM) for a screen that
/// shows room (in the windows' own units) at the scale: 2732 x 1536 pixels
/// for 1366 x 768 at scale 2, as a laptop's screen set to 200 %. Its
/// description is written into folder; plain "offscreen" when it cannot be.
QByteArray OffscreenPlatform(const QString& folder, double scale, QSize room);

/// Passes Qt's messages on, less the offscreen platform's word that it
/// cannot do what a window manager does (raise a window, grab the keyboard,
/// pass size hints on), which comes for nearly every window and tells nothing.
void QuietenWindowManagerWarnings();

/// The menu items of the main window's editor table whose windows the
/// manual pictures, as a new configuration (three cards) shows them.
QStringList PicturedTableItems();

/// The file names of the pictures the manual shows ("frmStartup_start.png").
QStringList ManualPictureNames();

/// Draws the manual's pictures into folder (the help window's showing the
/// manual of manualFolder), each window shown, pictured and handed to
/// looked (when given) before it closes; the windows of the link connected
/// through link. False, with the file that could not be written (or the
/// window that did not come up) in why, when one cannot be written.
bool WriteManualPictures(const QString& folder, const QString& manualFolder, const PicturedLink& link,
                         QString* why = nullptr,
                         const std::function<void(QWidget* window, const QString& file)>& looked = {});

} // namespace qmb
