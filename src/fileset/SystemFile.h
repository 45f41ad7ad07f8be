#pragma once
// The system file qmb_admn.usr (file 1): every system-wide setting of a
// configuration as consecutive fixed-size sections. The version byte and the
// system type decide which sections follow the feature bytes.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb {

class ByteReader;
class ByteWriter;

/// Sizes of the file as written for each version byte.
inline constexpr int kSystemFileSizeV1 = 224;
inline constexpr int kSystemFileSizeV6 = 357;
inline constexpr int kSystemFileSizeV7 = 381;
inline constexpr int kSystemFileSizeV8 = 408;

/// Reads qmb_admn.usr of the set's folder into the working database. False
/// only when the folder holds no system file.
bool GetQMB_Admin(const QString& folder, int setType, Single setVersion, int curType, Single curVersion);
/// Reads the bytes of a system file (version byte at offset 0). Sections the
/// file lacks leave their rows as they are; may set DataChanged.
void ReadSystemFile(const QByteArray& data, int setType, Single setVersion, int curType, Single curVersion);

/// Writes the twin qmb_admn.tmp in the folder for that type and format.
bool PutQMB_Admin(const QString& folder, int sysType, Single version);
/// Builds the bytes of the system file; false when a section failed (the
/// bytes are then incomplete and must not be used).
bool BuildSystemFile(QByteArray& out, int sysType, Single version);

/// Registers the system file's reader and writer in the file table.
void RegisterSystemFile();

// Section readers and writers, in file order. Readers always consume their
// whole section before they store anything, so a failure never shifts the
// sections that follow.
void GetAdmin(ByteReader& in, int versionByte, int curType, Single curVersion);
bool PutAdmin(ByteWriter& out, int sysType, Single version);
void GetDayModeTiming(ByteReader& in);
void GetNightModeTiming(ByteReader& in);
bool PutDayNightModeTiming(ByteWriter& out);
void GetHolidayList(ByteReader& in);
bool PutHolidayList(ByteWriter& out);
void GetAutoDayLightSaving(ByteReader& in);
bool PutAutoDayLightSaving(ByteWriter& out);
void GetPasswords(ByteReader& in);
bool PutPasswords(ByteWriter& out);
void GetTimeClockDialingData(ByteReader& in);
bool PutTimeClockDialingData(ByteWriter& out);
void GetMiscData(ByteReader& in);
bool PutMiscData(ByteWriter& out);
void GetProgrammableToneRate(ByteReader& in);
bool PutProgrammableToneRate(ByteWriter& out);
void GetDefaultTone(ByteReader& in);
bool PutDefaultTone(ByteWriter& out, int sysType, Single version);
void GetDefaultAux(ByteReader& in);
bool PutDefaultAux(ByteWriter& out);
void GetModemPort(ByteReader& in);
bool PutModemPort(ByteWriter& out);
void GetCPUInputs(ByteReader& in);
bool PutCPUInputs(ByteWriter& out);
void GetWhatsLeft(ByteReader& in);
bool PutWhatsLeft(ByteWriter& out);
void GetFileType1(ByteReader& in);
void GetFileType2(ByteReader& in);
void GetFileType3(ByteReader& in);
bool PutFileType(ByteWriter& out);
void GetSystemType(ByteReader& in);
bool PutSystemType(ByteWriter& out);
void GetHookSwitch(ByteReader& in);
bool PutHookSwitch(ByteWriter& out);
void GetSMDR(ByteReader& in);
bool PutSMDR(ByteWriter& out);
void GetAlertPhrases(ByteReader& in);
bool PutAlertPhrases(ByteWriter& out);
void GetTimeServer(ByteReader& in);
bool PutTimeServer(ByteWriter& out);
void GetCardStates(ByteReader& in);
bool PutCardStates(ByteWriter& out);
void GetSecondarySMDR(ByteReader& in);
bool PutSecondarySMDR(ByteWriter& out);
void GetCPUInputsData(ByteReader& in);
bool PutCPUInputsData(ByteWriter& out);
void GetAdminUtilOptions(ByteReader& in);
bool PutAdminUtilOptions(ByteWriter& out);
void GetAdminHandsfree(ByteReader& in);
bool PutAdminHandsfree(ByteWriter& out);

} // namespace qmb
