// A time server's daytime reply (the NIST text) as the Time Server window's test reads it.
#include "FuzzSupport.h"

#include "editors/features/TimeServerProbe.h"

#include <QDate>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    WriteSeed(folder, QStringLiteral("nist"), "\n60730 25-02-25 12:34:56 00 0 0 876.5 UTC(NIST) * \n");
    WriteSeed(folder, QStringLiteral("short"), "60730 25-02-25 12:34:56");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    ExtractNISTTimeString(QString::fromLatin1(Bytes(data, size)), QDate(2025, 2, 25));
    ExtractNISTTimeString(QString::fromUtf8(Bytes(data, size)), QDate(2000, 1, 1));
    return 0;
}
