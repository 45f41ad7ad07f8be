#pragma once
// The whole report: the page header, the section end and the fixed order of
// the sections. Each section writer decides by itself, from the choices and
// the capability queries, what it writes; the report adds nothing between
// them.
#include "report/ReportContext.h"
#include "report/ReportWriter.h"

#include <QVariant>

class QIODevice;
class QSqlQuery;

namespace qmb
{

/// One report being written: the line writer, the context and the choices.
struct ReportRun {
    ReportWriter& w;
    const ReportContext& ctx;
    const ReportSelection& sel;

    /// The page header: [ID, 2 blanks,] date, 2 blanks, time, 2 blanks,
    /// revision; then two empty lines.
    void PrintHeader();
};

/// The header values: the folder's QMB_FILE.DAT (first three lines) or, for a
/// new configuration, MISC SystemID with the moment of printing.
void SetHeaderInfo(ReportContext& ctx, const QString& currFilePath);

/// Writes the whole report to an open device. False when a write failed.
bool CreatePrintFile(QIODevice& device, ReportContext& ctx, const ReportSelection& sel);

/// The sections in the report's order.
void PrintConfig(ReportRun& r);
void PrintLinks(ReportRun& r);
void PrintFeatures(ReportRun& r);
void PrintSpecialLists(ReportRun& r);
void PrintDialPlan(ReportRun& r);
void PrintOstrel(ReportRun& r);
void PrintBoards(ReportRun& r);
void PrintSchedules(ReportRun& r);

// Dialling plan parts.
void PrintStationPlan(ReportRun& r);
void PrintSchedCodes(ReportRun& r);
void PrintRelayCodes(ReportRun& r);
void PrintGroupCodes(ReportRun& r);
void PrintVoiceChipPhrases(ReportRun& r);

// Card parts (slot index = slot - 1).
void PrintStationMain(ReportRun& r, int slotIndex, const QString& letter);
void PrintAudioGroups(ReportRun& r, int slotIndex, const QString& letter);
void PrintMusicGroups(ReportRun& r, int slotIndex, const QString& letter, const QString& part);
void PrintStationGraphics(ReportRun& r, int slotIndex, const QString& letter, const QString& part, bool graphicsIO);
void PrintStationPhone(ReportRun& r, int slotIndex, const QString& letter, const QString& part);
void PrintGraphicsOutput(ReportRun& r, int slotIndex, const QString& letter);
void PrintGraphicsRelay(ReportRun& r, int slotIndex, const QString& letter);
void PrintGraphicsInputs(ReportRun& r, int slotIndex);

/// The blocks of the audio group pages: groups per block and the number of blocks.
struct GroupBlocks {
    int perBlock = 0;
    int blocks = 0;
    int width = 0; ///< the underline
};
GroupBlocks AudioGroupBlocks(int groups, bool enhanced);

/// The twenty-one system-feature sections, in their order.
using FeatureWriter = void (*)(ReportRun&);
const std::vector<FeatureWriter>& FeatureWriters();

// Look-ups the sections share.
/// Description of a voice-chip (24-127) or recorded (128-227) phrase; "" otherwise.
QString PhraseDesc(int phrase);
/// Length of a voice-chip phrase in seconds; 0 when it has no row.
int PhraseDur(int phrase);
/// Descriptions of phrases 0 to 227 as the phrase list reads them.
std::vector<QString> AllPhraseDescs(int sysType, Single version);
/// A name table entry, or "" outside the table.
QString NameAt(const std::array<QString, 13>& table, int index);
QString NameAt(const std::array<QString, 50>& table, int index);
/// Whether point (1 to 24) is set in a group bit set.
bool PointInBits(int byte1, int byte2, int byte3, int point);

} // namespace qmb
