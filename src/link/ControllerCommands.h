#pragma once
// The texts of the controller's commands, named once for the whole program.
#include <QString>

namespace qmb::Cmd {

inline const QString BlankCommand = QString();
inline const QString LogoutCommand = QStringLiteral("0201");
inline const QString RebootCommand = QStringLiteral("0202");
inline const QString LoadDefaultsCommand = QStringLiteral("0203");
inline const QString ReceiveFileCommand = QStringLiteral("03");   ///< + 2-digit file number
inline const QString SendFileCommand = QStringLiteral("04");      ///< + 2-digit file number
inline const QString GetConfigCommand = QStringLiteral("05");
inline const QString GetCPUInfoCommand = QStringLiteral("06");
inline const QString SaveToROMCommand = QStringLiteral("0701");
inline const QString LoadFromROMCommand = QStringLiteral("0702");
inline const QString SetDateTimeCommand = QStringLiteral("10");   ///< + 13 clock digits
inline const QString GetDateTimeCommand = QStringLiteral("11");
inline const QString MessageCountCommand = QStringLiteral("16");
inline const QString MessageFormatCommand = QStringLiteral("16"); ///< + format digit
inline const QString ClearMessagesCommand = QStringLiteral("17");
inline const QString GetMessageCommand = QStringLiteral("18");    ///< + index digit
inline const QString SendHistoryCommand = QStringLiteral("18");   ///< + 12 address digits
inline const QString ChangePasswordCommand = QStringLiteral("19"); ///< + password
inline const QString SaveToEEPROMCommand = QStringLiteral("23");
inline const QString GetMusicStatesCommand = QStringLiteral("24");
inline const QString SetMusicStatesCommand = QStringLiteral("25"); ///< + 3 state digits
inline const QString EnableTimeoutCommand = QStringLiteral("42");
inline const QString SetRelaysAutoCommand = QStringLiteral("49");  ///< + "1" or "0"
inline const QString ClearSchedulesCommand = QStringLiteral("58");
inline const QString AudioFileCommand = QStringLiteral("60");
inline const QString DeleteAudioFileCommand = QStringLiteral("610"); ///< + 3-digit phrase
inline const QString ProgramFirmwareCommand = QStringLiteral("62");

/// "03"/"04" followed by the file number with two digits.
inline QString FileCommand(const QString& code, int fileNo)
{
    return code + QStringLiteral("%1").arg(fileNo, 2, 10, QLatin1Char('0'));
}

} // namespace qmb::Cmd
