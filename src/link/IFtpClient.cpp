/*
 * Keeps one replaceable factory for FTP clients; MakeFtpClient returns nullptr while none is set.
 */
#include "link/IFtpClient.h"

namespace qmb
{

namespace
{
FtpClientMaker& maker()
{
    static FtpClientMaker m;
    return m;
}
} // namespace

void SetFtpClientMaker(FtpClientMaker m)
{
    maker() = std::move(m);
}

std::unique_ptr<IFtpClient> MakeFtpClient()
{
    return maker() ? maker()() : nullptr;
}

} // namespace qmb
