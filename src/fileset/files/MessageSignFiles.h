#pragma once
// The message-sign files of a set: ostradmn.usr (33, the server settings),
// ostrmsgs.usr (34, the 99 message texts) and ostrmaps.usr (35, the message
// of each relay, tone message and schedule event). The open and the save
// reach them only where the message-sign capability holds.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kOstrAdminFileNo = 33;
inline constexpr int kOstrMessagesFileNo = 34;
inline constexpr int kOstrMappingsFileNo = 35;
inline const QString kOstrAdminFileName = QStringLiteral("ostradmn.usr");
inline const QString kOstrMessagesFileName = QStringLiteral("ostrmsgs.usr");
inline const QString kOstrMappingsFileName = QStringLiteral("ostrmaps.usr");

/// Longest message text the reader keeps; a longer one reads as empty.
inline constexpr int kMaxSignTextLength = 30;

/// Readers: false only when the file is missing.
bool GetOstrAdmin(const QString& folder);
bool GetOstrMessages(const QString& folder);
bool GetOstrMappings(const QString& folder);
/// Writers of the twins: false on any failure.
bool PutOstrAdmin(const QString& folder, int sysType, Single version);
bool PutOstrMessages(const QString& folder, int sysType, Single version);
bool PutOstrMappings(const QString& folder, int sysType, Single version);

/// The readers and writers over the files' bytes.
bool ReadOstrAdminFile(const QByteArray& data);
bool ReadOstrMessagesFile(const QByteArray& data);
bool ReadOstrMappingsFile(const QByteArray& data);
bool WriteOstrAdminFile(QByteArray& out, int sysType, Single version);
bool WriteOstrMessagesFile(QByteArray& out, int sysType, Single version);
bool WriteOstrMappingsFile(QByteArray& out, int sysType, Single version);

/// Registers the three message-sign files with the file-set table.
void RegisterMessageSignFiles();

} // namespace qmb
