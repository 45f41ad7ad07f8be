#pragma once
// What opening and saving a set need from other parts of the program: the
// progress display and mouse pointer of the calling window, and the
// corrections of start-up, time and voice services that run after a set was
// read or before it is written. The shell (or the start-up wiring) fills
// them; an empty service is skipped, so the frames also run in isolation.
#include "core/Version.h"
#include "fileset/DatFile.h"

#include <functional>

namespace qmb {

/// The progress bar and busy pointer of the window that opens or saves.
class IFileSetProgress {
public:
    virtual ~IFileSetProgress() = default;
    virtual void setValue(int) {}
    virtual void setVisible(bool) {}
    /// Hourglass pointer on (true) or back to the default (false).
    virtual void setBusy(bool) {}
};

struct FileSetServices {
    // Run after every file of a set was read.
    std::function<void(int sysType, Single version)> ResetUnavailableAuxSources;
    std::function<void(int sysType, Single version)> ResetUnavailableInputs;
    std::function<void(int sysType, Single version)> ResetVCIPhraseUsage;
    std::function<void(int sysType, Single version)> ResetTimeClock;
    std::function<void()> ResetToneData;
    std::function<void(int sysType, Single version)> ResetMiscEnhanced;
    /// Answers false on a failure; changed tells whether a row was altered.
    std::function<bool(int sysType, Single version, bool& changed)> ModifyDSTForTimeServer;
    /// True when a duration was cleared.
    std::function<bool(int sysType)> FixVChipDurations;

    // Run before a set is written.
    std::function<bool(const SlotLetterArray& slotLetters, int sysType)> SetCardStates;
    /// Writes the message-sign export twin (tyinfo.tmp).
    std::function<bool(const QString& folder, const SlotLetterArray& slotLetters, int sysType)> CreateOstrelFile;
};

/// The one table of services. It starts with the start-up corrections, the
/// card-state row, the time-server rule and the voice-phrase durations wired
/// in; the message-sign export belongs to a part of the program above this
/// one, which installs it at start.
FileSetServices& FileSetHooks();
/// The services this library can wire by itself.
FileSetServices DefaultFileSetServices();

} // namespace qmb
