#pragma once
// The events that run on a day: every timed event of the schedules of one
// date group, or of the default schedules of one weekday (8 = holidays),
// in order of time. Read-only.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qmb
{

struct EventListColumns {
    int priority = -1; ///< grid column, -1 when absent
    int relay = -1;
    int message = -1;
    int firstGroup = 4;
    int lastGroup = 4;
    int count = 0;           ///< columns in all (7 + groups)
    std::vector<int> widths; ///< twips, one per column
    QStringList headers;     ///< one per column
    int totalWidth() const;
};

struct EventListRow {
    QString schedule, time, action, duration, priority, relay, message;
    std::vector<bool> groups; ///< one per group column
};

class EventListData
{
  public:
    // What the list is for (set before loading).
    void SetActiveMonth(int month) { activeMonth_ = month >= 0 && month <= 12 ? month : 0; }
    void SetActiveDay(int day) { activeDay_ = day >= 0 && day <= 31 ? day : 0; }
    void SetViewGroup(int group);
    void SetViewWeekday(int weekday);
    int ViewGroup() const { return viewGroup_; }
    int ViewWeekday() const { return viewWeekday_; }

    /// Takes the capabilities of the configuration and, with voice, the phrase catalogue.
    void Load(int sysType, Single version, bool ostrelInUse);
    QString Caption() const;
    /// The event query, "" when no schedule applies.
    QString GetSQLStringToUse() const;
    EventListColumns Columns() const;
    /// The rows of the list in the order of the query.
    std::vector<EventListRow> FillEvents() const;
    QString GetDurationStrFromVal(std::int32_t event, std::int32_t duration) const;

    int numSchedules = 8;
    int numGroups = 8;
    bool hasPriority = false;
    bool hasRelays = false;
    bool hasVoice = false;
    bool hasRAFiles = false;
    bool ostrel = false;

  private:
    QString phraseDesc(int code) const;
    int phraseDuration(int code) const;

    int activeMonth_ = 0;
    int activeDay_ = 0;
    int viewGroup_ = 0;
    int viewWeekday_ = 0;
    std::vector<QString> phraseDesc_;
    std::vector<int> phraseDur_;
};

} // namespace qmb
