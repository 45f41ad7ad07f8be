// A schedule archive file: read, written again, and loaded into a schedule
// of an open configuration as the schedules window's Load does.
#include "FuzzSupport.h"

#include "core/State.h"
#include "editors/schedules/EventRecord.h"
#include "editors/schedules/ScheduleArchive.h"

#include <stdexcept>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    for (int format = 0; format < FormatCount(); ++format) {
        if (!OpenSet(BaseSet(format)))
            Finding(QStringLiteral("a generated set does not open"));
        const ScheduleCaps caps = CurrentScheduleCaps();
        for (int index = 0; index < 3; ++index) {
            ArchiveContent content = ArchiveFromSchedule(index, caps);
            content.hasName = index != 1;
            content.name = QStringLiteral("Week %1").arg(index);
            WriteSeed(folder, QStringLiteral("f%1-s%2").arg(format).arg(index),
                      EncodeScheduleArchive(content, caps.sysType, caps.version));
        }
        CloseSet();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    static bool open = false;
    if (!open && !(open = OpenSet(BaseSet(2))))
        Finding(QStringLiteral("a generated set does not open"));
    const QByteArray bytes = Bytes(data, size);
    const ScheduleCaps caps = CurrentScheduleCaps();
    ArchiveContent content;
    if (DecodeScheduleArchive(bytes, content)) {
        try {
            ArchiveContent again;
            if (!DecodeScheduleArchive(EncodeScheduleArchive(content, caps.sysType, caps.version), again))
                Finding(QStringLiteral("a written archive does not read back"));
        } catch (const std::exception&) {
            // a field that does not fit its byte is refused, as the window refuses it
        }
    }
    ArchiveLoadEnv env;
    env.caps = caps;
    env.slotLetters = Ctx().config.SlotLetters;
    LoadScheduleArchive(bytes, 0, env);
    return 0;
}
