#pragma once
// Help > Help, the call-record (SMDR) viewer and the system-information
// program: the build's manual and the external programs the tool starts.
#include <QString>
#include <functional>

namespace qmb
{

/// Opens a document: a web address (isUrl) or a local file; false on failure.
using DocumentOpener = std::function<bool(const QString& target, bool isUrl)>;
/// Starts an external program without waiting; false when it could not start.
using ProgramStarter = std::function<bool(const QString& program)>;

/// Shows the link-error window (caption, message, a link the user can click).
using LinkErrorShower = std::function<void(const QString& caption, const QString& message, const QString& link)>;

/// Shows the manual shipped with the program in the help window: the page's
/// full path and the section's id inside it ("" for the page's top).
using ManualShower = std::function<void(const QString& page, const QString& anchor)>;

/// The download page of a PDF reader, offered when the PDF manual cannot be opened.
QString PdfReaderLink();

/// Opens the build's manual: the manual, else a PDF manual, else a help
/// file; tells the user when none is provided or it cannot be found. A
/// manual shipped with the program (a link without a scheme, a page in the
/// install folder) is shown through showManual at the section given
/// ("schedules.html#events"; "" for its first page). A manual on the web
/// that cannot be opened is told through showLinkError with its address, a
/// PDF manual that cannot be opened with a PDF reader's download page.
void OpenHelp(const DocumentOpener& open, const LinkErrorShower& showLinkError,
              const ManualShower& showManual = ManualShower(), const QString& section = QString());

/// The call-record viewer's program: setting "SMDRViewer", by default
/// "SMDR" beside the program.
QString SMDRViewerPath();

/// Starts the call-record viewer; a missing program is named in a message.
void LaunchSMDRViewer(const ProgramStarter& start = ProgramStarter());

/// The system-information program (setting "SysInfoProgram", a path or a
/// program name looked up on the search path), or "" when there is none.
QString SysInfoProgram();

} // namespace qmb
