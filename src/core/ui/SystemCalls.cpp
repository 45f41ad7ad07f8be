/*
 * Wraps desktop actions in Attempt, each under a module and routine name. Results are set inside
 * the lambda and start as false or an empty string, so an early return there reports failure.
 * Opening goes through one replaceable function shared by the whole process.
 */
#include "core/ui/SystemCalls.h"

#include "core/ErrorReport.h"
#include "core/ui/WindowSizing.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace qmb
{

namespace
{

constexpr const char* kApis = "modApis";

DocumentLauncher& launcher()
{
    static DocumentLauncher l;
    return l;
}

bool isAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    // A one-letter scheme is a drive letter, not an address.
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

void BringWinToFocus(QWidget* window)
{
    Attempt({kApis, "BringWinToFocus"}, [&] {
        // Clears the maximized flag as well as the minimized one; other state flags stay, and a
        // null window is skipped.
        if (window)
            window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    });
}

bool StartDoc(const QString& target)
{
    bool ok = false;
    Attempt({kApis, "StartDoc"}, [&] {
        if (target.isEmpty())
            return;
        QUrl url;
        if (isAddress(target)) {
            url = QUrl(target);
        } else {
            if (!QFileInfo::exists(target))
                return;
            // Made absolute first, so a relative path is resolved against the current directory.
            url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
        }
        ok = launcher() ? launcher()(url) : QDesktopServices::openUrl(url);
    });
    return ok;
}

void SetDocumentLauncher(DocumentLauncher l)
{
    launcher() = std::move(l);
}

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder)
{
    QString chosen;
    Attempt({"modBrowseDir", "BrowseForFolder"}, [&] {
        QFileDialog dialog(owner, prompt, initialFolder);
        dialog.setObjectName(QStringLiteral("BrowseForFolder"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        ShowWholeFileDetails(&dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            const QFileInfo info(dialog.selectedFiles().first());
            // Anything accepted that is not an existing folder leaves the result empty, the same
            // as cancelling.
            if (info.isDir())
                chosen = QDir::toNativeSeparators(info.absoluteFilePath());
        }
    });
    return chosen;
}

} // namespace qmb
