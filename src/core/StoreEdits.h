#pragma once
// The one way an editor writes its edits into the working database: the
// whole store runs in one transaction, and a store that fails is rolled
// back, reported and told to the user once, so the editor keeps its
// changed flag and the edits on screen.
#include "core/ErrorReport.h"

#include <QString>
#include <functional>

namespace qmb
{

/// Text of the message a failed store shows (title "Data Error").
QString StoreFailedText();
/// The same message where the window closes all the same, so its edits are gone.
QString StoreLostText();

/// Runs store inside one transaction on the working database. True when it
/// ran to the end and was committed. On a failure the transaction is rolled
/// back, the failure is reported under where, one "Data Error" message is
/// shown (failedText) and the answer is false; the caller then leaves its
/// changed flag set, or, closing, says so with StoreLostText.
bool StoreEdits(const Where& where, const std::function<void()>& store, const QString& failedText = StoreFailedText());

} // namespace qmb
