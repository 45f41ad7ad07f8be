/*
 * Picks one help source from the build identity and opens it, and starts the external programs.
 * OpenHelp tests the manual link, the PDF name and the help file names in that order, and the
 * first one that applies ends the call, even when opening it fails. Windows, browsers and programs
 * are reached through callables passed in by the caller, so the choice itself needs no window.
 * File names pass through isFile before use, so a missing file gets its own message rather than a
 * failed start.
 */
#include "shell/Help.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qmb
{

namespace
{

bool isFile(const QString& p)
{
    return !p.isEmpty() && QFileInfo(p).isFile();
}

void notFound(const QString& name)
{
    MsgBox(QStringLiteral("The help file\n\n") + name + QStringLiteral("\n\ncould not be found."), MsgButtons::OK,
           MsgIcon::Exclamation, QStringLiteral("Help Unavailable"));
}

// Program and arguments go to QProcess separately, so a path with spaces stays one program name.
bool startDetached(const QString& program)
{
    return QProcess::startDetached(program, {});
}

} // namespace

QString PdfReaderLink()
{
    return QStringLiteral("https://get.adobe.com/reader/");
}

// The callables are invoked without a test for being empty, so a caller must supply showManual
// wherever the build names a local manual; calling an empty std::function throws.
void OpenHelp(const DocumentOpener& open, const LinkErrorShower& showLinkError, const ManualShower& showManual,
              const QString& section)
{
    const BuildIdentity& b = Ctx().build;
    const QString caption = QStringLiteral("Help Error");
    if (!b.ToolManualLink.isEmpty() && !b.ToolManualLink.contains(QStringLiteral("://"))) {
        // The manual shipped with the program: the section's page when it
        // is there, else the manual's own first page.
        const QString first = InstallFile(b.ToolManualLink);
        const QString folder = QFileInfo(first).path() + QLatin1Char('/');
        // "schedules.html#events" splits into page "schedules.html" and anchor "events". Without a
        // "#" the whole text is the page, and "#events" alone leaves the page empty, which leads
        // to the manual's first page.
        const qsizetype hash = section.indexOf(QLatin1Char('#'));
        const QString page = hash < 0 ? section : section.left(hash);
        const QString anchor = hash < 0 ? QString() : section.mid(hash + 1);
        if (!page.isEmpty() && isFile(folder + page)) {
            showManual(folder + page, anchor);
            return;
        }
        if (!isFile(first)) {
            notFound(first);
            return;
        }
        // The anchor is dropped here because it belongs to the page that was not found, not to
        // this one.
        showManual(first, QString());
        return;
    }
    if (!b.ToolManualLink.isEmpty()) {
        if (!open(b.ToolManualLink, true))
            showLinkError(caption, QStringLiteral("No web browser could be started to show the manual.  It is at"),
                          b.ToolManualLink);
        return;
    }
    if (!b.ToolPDFName.isEmpty()) {
        if (!isFile(b.ToolPDFName)) {
            notFound(b.ToolPDFName);
            return;
        }
        if (!open(b.ToolPDFName, false))
            showLinkError(caption,
                          QStringLiteral("The help file could not be opened.  Please ensure that Adobe Acrobat "
                                         "Reader is installed correctly."),
                          PdfReaderLink());
        return;
    }
    // No browser version to ask here: a compiled help file that exists is preferred.
    const QString name = isFile(b.ToolChmName) ? b.ToolChmName : b.ToolHlpName;
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("A help file has not been provided with this tool."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Help Unavailable"));
        return;
    }
    if (!isFile(name)) {
        notFound(name);
        return;
    }
    if (!open(name, false))
        MsgBox(QStringLiteral("The help file could not be opened."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Help Error"));
}

QString SMDRViewerPath()
{
    // applicationDirPath needs an application object; without one the bare relative name is used.
    const QString fallback = QCoreApplication::instance()
                                 ? QCoreApplication::applicationDirPath() + QStringLiteral("/SMDR")
                                 : QStringLiteral("SMDR");
    return GetSetting(QStringLiteral("SMDRViewer"), fallback);
}

void LaunchSMDRViewer(const ProgramStarter& start)
{
    // A return inside the lambda ends only the lambda, which here is the whole launch.
    Attempt({"modQMBTool", "LaunchSMDRViewer"}, [&] {
        const QString path = SMDRViewerPath();
        if (!isFile(path)) {
            MsgBox(QStringLiteral("MISSING FILE:\n") + path, MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("File Error"));
            return;
        }
        // The && keeps the question from appearing for other system types; answering No leaves
        // before anything is started.
        if (Ctx().build.ToolSysType == 1 &&
            MsgBox(QStringLiteral("Serial to LAN adapter must be connected to system printer port to view output.  "
                                  "Do you want to continue?"),
                   MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("View SMDR")) == MsgAnswer::No)
            return;
        if (!(start ? start(path) : startDetached(path)))
            MsgBox(QStringLiteral("The call-record viewer could not be started:\n") + path, MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("File Error"));
    });
}

// An existing file wins over the search path and is returned as written. findExecutable gives an
// empty string when it finds nothing, so callers have one value to test for "none".
QString SysInfoProgram()
{
    const QString setting = GetSetting(QStringLiteral("SysInfoProgram"), QString());
    if (setting.isEmpty())
        return QString();
    if (isFile(setting))
        return setting;
    return QStandardPaths::findExecutable(setting);
}

} // namespace qmb
