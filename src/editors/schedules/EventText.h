#pragma once
// The texts of the event grid: its columns by configuration, and each cell
// of an event row (action, duration, priority, relay, message, groups), with
// the duration text and its inverse.
#include "editors/schedules/EventRecord.h"
#include "startup/VoiceChipImage.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace qmb
{

/// The grid's columns: time, action, duration, the optional columns the
/// configuration has, the group columns, then the absent optional columns
/// (width 0).
struct GridColumns {
    int count = 0;
    int priority = 0;
    int relay = 0;
    int message = 0;
    int firstGroup = 0;
    int lastGroup = 0;
    bool hasPriority = false;
    bool hasRelay = false;
    bool hasMessage = false;
    std::vector<int> widths; ///< twips
    QStringList headers;
    std::vector<bool> centred;
};
GridColumns BuildGridColumns(const ScheduleCaps& caps);

/// The window's phrase look-ups over its phrase table.
QString GetPhraseDesc(const PhraseCatalog& phrases, std::int32_t number);
std::int32_t GetPhraseDuration(const PhraseCatalog& phrases, std::int32_t number);

QString GetDurationStrFromVal(std::int32_t code, std::int32_t duration, const ScheduleCaps& caps,
                              const PhraseCatalog& phrases);
std::int32_t GetDurationValFromStr(std::int32_t code, const QString& text, const ScheduleCaps& caps);

/// The action text of an event code (file number for recorded announcements).
QString EventActionText(std::int32_t code, std::int32_t fileNumber, const ScheduleCaps& caps,
                        const PhraseCatalog& phrases, const std::array<QString, 13>& toneNames);

/// Every cell of one event row.
struct GridRowTexts {
    QString time;
    QString action;
    QString duration;
    QString priority; ///< only where the column exists
    QString relay;
    QString message;
    std::vector<bool> groups; ///< index g - 1
};

/// The values of a grid row as the window keeps them.
struct GridRowValues {
    QString time;
    std::int32_t event = 0;
    std::int32_t duration = 0;
    std::int32_t fileNumber = 0;
    int relay = 0;
    int priority = 4;
    int msgNum = 0;
    GroupMarks groups;
};
/// A stored record's row values (relay as stored, priority from its three low bits, 0 shown as 4).
GridRowValues GridValuesFromRecord(const EventRecord& rec, const ScheduleCaps& caps);
GridRowTexts BuildGridRow(const GridRowValues& v, const ScheduleCaps& caps, const PhraseCatalog& phrases,
                          const std::array<QString, 13>& toneNames);

} // namespace qmb
