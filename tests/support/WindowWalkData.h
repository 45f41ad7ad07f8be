#pragma once
// The walk's configuration holds what the manual's pictures show besides its
// cards (app/SampleConfiguration.h), so that every list and grid of the
// windows shows rows as an installer's configuration would.
#include "app/SampleConfiguration.h"

namespace qmb::test
{

/// Fills the open configuration (and the system database's lists). An empty
/// answer when all went in, else what failed.
inline QString FillWalkConfiguration()
{
    return FillSampleConfiguration();
}

} // namespace qmb::test
