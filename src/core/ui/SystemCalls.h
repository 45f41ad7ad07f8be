#pragma once
// The few desktop calls several windows share: restoring a window, opening a
// document, folder or web address with the desktop's program for it, and
// the folder picker.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace qmb
{

/// Restores a minimised window to its normal size and place.
void BringWinToFocus(QWidget* window);

/// Asks the desktop to open a local file or folder, or a web address; true
/// when the desktop accepted it. A local path that does not exist is false.
bool StartDoc(const QString& target);

/// What StartDoc hands the desktop; tests install a recorder. An empty
/// function puts the desktop's own opener back.
using DocumentLauncher = std::function<bool(const QUrl&)>;
void SetDocumentLauncher(DocumentLauncher launcher);

/// The folder picker (folders only), owned by owner, with the prompt as its
/// title and starting in initialFolder; the chosen folder, or "" when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder);

} // namespace qmb
