#pragma once
#include "core/Version.h"

#include <QString>

namespace qmb {

/// The version number in a controller revision text: "R5.08", "r5.08" and
/// "(5.08)" give 5.08; a bare number or anything else gives 0.
Single RevToSingle(const QString& text);

} // namespace qmb
