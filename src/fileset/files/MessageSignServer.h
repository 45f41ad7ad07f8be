#pragma once
// The message-sign server's address in the single Ostrel row, as the server
// window reads and stores it.
#include "core/ErrorReport.h"

#include <QString>

namespace qmb
{

/// The address meaning "no server".
inline const QString kNoOstrelServer = QStringLiteral("0.0.0.0");

/// The stored server address; a failure is reported under the given place
/// and answers "".
QString GetOstrelServerIP(const Where& where);

/// Stores the address when it differs from the stored one, marking the
/// configuration changed; true when it was stored.
bool SetOstrelServerIP(const QString& address, const Where& where);

} // namespace qmb
