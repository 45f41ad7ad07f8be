#pragma once
// The product strings and system type of this build, filled once at start.
#include <QString>

namespace qmb {

/// Build identity: written by InitSysOptions, read-only afterwards.
struct BuildIdentity {
    QString ToolShortName;
    QString ToolKind;
    QString ToolTitle;
    QString ToolReleaseDate;
    QString ToolManualLink;
    QString ToolPDFName;
    QString ToolHlpName;
    QString ToolChmName;
    QString ToolLongName;
    QString ToolVersion;
    QString ToolCopyright;
    int ToolSysType = 0;
};

} // namespace qmb
