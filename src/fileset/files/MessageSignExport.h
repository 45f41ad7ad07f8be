#pragma once
// The message-sign export tyinfo.txt: a text listing, section by section,
// what the message-sign server needs (admin and station codes with caller
// IDs, emergency settings, message numbers, group memberships and names,
// message texts). The tool writes it as the twin tyinfo.tmp and never reads it.
#include "core/State.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace qmb
{

inline const QString kOstrelExportName = QStringLiteral("tyinfo.txt");
inline const QString kOstrelExportTwin = QStringLiteral("tyinfo.tmp");

using ExportSlotLetters = std::array<QString, kNumSlots>;

/// Writes tyinfo.tmp in the folder for the slot letters and system type.
/// False when the old twin cannot be removed (nothing written) or when any
/// section failed (every section and "[END]" are still written).
bool CreateOstrelFile(const QString& folder, const ExportSlotLetters& slotLetters, int sysType);

/// The whole export text (CR LF lines); false when a section failed.
bool BuildOstrelExport(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType);

// The section writers, in file order; each appends its header and lines to
// the text and answers false when a line could not be filled.
bool WriteOstrelVersion(QByteArray& out);
bool WriteOstrelAdmin(QByteArray& out);
bool WriteOstrelSys(QByteArray& out);
bool WriteOstrelEvents(QByteArray& out);
bool WriteOstrelRelays(QByteArray& out);
bool WriteOstrelTones(QByteArray& out);
bool WriteOstrelStations(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType);
bool WriteOstrelAudio(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType);
bool WriteOstrelTime(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType);
bool WriteOstrelGroupNames(QByteArray& out);
bool WriteOstrelMessages(QByteArray& out);

} // namespace qmb
