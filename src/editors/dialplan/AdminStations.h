#pragma once
// The admin stations: what the admin editor shows for one admin station,
// and how it stores one under the dialling-plan rule. Open-loop disconnect
// and the hunt groups live as bits in table FILETYPE.
#include "core/Stations.h"
#include "core/Version.h"

#include <QString>
#include <vector>

namespace qmb
{

/// What the open configuration offers the admin editor.
struct AdminCaps {
    bool IsEnhanced = false;
    int NumAdmins = 0;
    bool HasUtilCmds = false;
    bool HasEmergRing = false;
    int HuntStyle = 0; ///< 0 none, 1 one box for all, 2 a group per admin station
    bool HasVoice = false;
    bool UseSecondaryCheckbox() const { return NumAdmins == 2; }
};
AdminCaps AdminCapsFor(int sysType, Single version);

/// The controls' values of one admin station.
struct AdminValues {
    QString archNo;
    int accessIndex = 0;    ///< item of the access-level list (level - 1)
    int secondaryIndex = 0; ///< item of the secondary-admin list
    bool secondaryChecked = false;
    QString callerId;
    int phrase = 0; ///< stored phrase code
    bool autoAnswer = false;
    bool voiceAnnounce = true;
    bool emergRing = false;
    QString hfDirCtl;
    int hfSilence = 24; ///< item data of the silence list
    int hfDelay = 8;    ///< item data of the delay list
    bool openLoop = false;
    int huntGroup = 0;        ///< item of the hunt-group list (style 2)
    bool huntChecked = false; ///< the one hunt-group box (style 1)
};

/// Reads admin station n (failures are reported; the defaults stay).
AdminValues LoadAdmin(int n, const AdminCaps& caps);

/// FILETYPE row 2 Byte2 after storing admin n's open-loop box.
int OpenLoopByte(int byte2, int n, bool ticked, bool enhanced);
/// FILETYPE row 3 Byte1 after storing admin n's hunt group.
int HuntGroupByte(int byte1, int n, int style, int numAdmins, bool checked, int group);

/// The questions a store may ask.
class IAdminSaveUi
{
  public:
    virtual ~IAdminSaveUi() = default;
    /// The code clashes with another admin station; it is refused.
    virtual void AdminClash(int n, const QString& code, const std::vector<ArchConflict>& list, int count) = 0;
    /// The code clashes with stations; true clears theirs and keeps it.
    virtual bool StationClash(int n, const QString& code, const std::vector<ArchConflict>& list, int count) = 0;
};

enum class AdminRefusal { None, Undefined, InvalidChars, BothOff, AdminClash, Failed };

struct AdminSaveResult {
    bool stored = false;
    AdminRefusal refusal = AdminRefusal::None;
    bool stationClash = false; ///< a station clash was shown: the admin station is loaded again
    QString codeShown;         ///< what the code box shows afterwards
    QString callerIdShown;
    QString hfShown;
};

/// Checks and stores admin station n from the controls' values. A refusal
/// or a failed write stores nothing and keeps the edits; a store marks the
/// configuration changed.
AdminSaveResult SaveAdmin(int n, const AdminValues& v, const AdminCaps& caps, int sysType, IAdminSaveUi& ui);

} // namespace qmb
