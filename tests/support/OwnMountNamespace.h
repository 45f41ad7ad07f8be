#pragma once
// A mount namespace of the calling process's own, for test tools that lay
// folders of their own over the machine's (a home, the run-time folders)
// without touching anyone else's view of them.

namespace qmb::test
{

/// Moves the calling process into a mount namespace of its own whose mounts
/// reach no other namespace. Root takes one directly; anyone else in a user
/// namespace of their own too, mapped to the same user and group. Returns
/// false (errno telling why) when the system lets the process have none.
/// Must be called while the process has one thread.
bool OwnMountNamespace();

} // namespace qmb::test
