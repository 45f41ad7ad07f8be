/*
 * Derives a file's leading version byte from its number, the system type and the CPU format alone,
 * so the byte written and the byte expected on receipt follow one rule.
 */
#include "fileset/FileVersion.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"

namespace qmb {

int FileVersionByte(int n, int t, Single v)
{
    if (n == 1) {
        if (!SysEnhanced(t, v))
            return 1;
        // The order decides: a configuration with both time groups and admin utility commands gets
        // 6, not 8.
        if (SysHasTimeGroups(t, v))
            return 6;
        if (SysHasAdminUtilCmds(t, v))
            return 8;
        return 7;
    }
    if (n >= 2 && n <= 16)
        return SysEnhanced(t, v) ? 1 : 0;
    if ((n >= 17 && n <= 24) || (n >= 41 && n <= 48))
        return SysHasExtScheds(t, v) ? 1 : 0;
    if (n == 25)
        return SysHasFollowGroups(t, v) ? 1 : 0;
    if (n == 32) {
        if (SysHasExtScheds(t, v))
            return 2;
        return SysHasRelayCommands(t, v) ? 1 : 0;
    }
    if (n == 37)
        return 1;
    return 0;
}

std::uint8_t GetFileVersion(ByteReader& in)
{
    std::uint8_t b = 0;
    Attempt({"ModReadFiles", "GetFileVersion"}, [&] { b = in.byte(); });
    return b;
}

bool PutFileVersion(ByteWriter& out, int fileNo, int sysType, Single version, int& written)
{
    // Set before the write is tried, so the caller has it even on false.
    written = FileVersionByte(fileNo, sysType, version);
    return Attempt({"ModOutput2Files", "PutFileVersion"}, [&] { out.byte(written); });
}

} // namespace qmb
