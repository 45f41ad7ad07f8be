#pragma once
// Gives a run of stations consecutive dialled codes under the rule that no
// code may begin another. The whole change (clearing the run, clearing the
// codes of stations outside it that clash, storing the new codes and the
// special-list renames) is one transaction: a refusal, a No or a failure
// leaves every code as it was.
#include "editors/dialplan/StationPicks.h"

#include <QString>
#include <vector>

namespace qmb
{

/// True when one of the codes start, start + 1, ... (count of them, at most
/// up to 9999) is a proper prefix of another.
bool NewCodesClash(int start, int count);

/// Asks whether to take their codes from stations outside the run.
class IArchSeqUi
{
  public:
    virtual ~IArchSeqUi() = default;
    virtual bool RemoveConflicts() = 0;
};

enum class SeqOutcome {
    EmptyStart,
    NotDigits,
    ZeroStart,
    BadRange,
    SelfClash,
    AdminClash,
    Declined,
    Failed,
    Complete,
    Incomplete,
};

struct SeqResult {
    SeqOutcome outcome = SeqOutcome::Failed;
    int lastPos = -1; ///< list position of the last station given a code
};

/// Programs list positions first to last with codes from startText on.
/// Marks the configuration changed after a complete or incomplete run.
SeqResult ProgramArchSequence(const std::vector<StationPick>& list, int first, int last, const QString& startText,
                              int sysType, IArchSeqUi& ui);

} // namespace qmb
