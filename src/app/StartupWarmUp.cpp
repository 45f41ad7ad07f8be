#include "app/StartupWarmUp.h"

#include "startup/ui/Logos.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace qmb
{

void WarmUpHeap(std::size_t bytes)
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    void* const block = std::malloc(bytes);
    if (!block)
        return;
    // Whole pages inside the block; a kernel that cannot populate them
    // refuses, and they are made as they are first written, as before.
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(block) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    std::free(block);
}

StartupWarmUp::StartupWarmUp(int sysType) : sysType_(sysType)
{
    // A splash with texts needs the font configuration, which takes longer
    // to read than the window system takes to start; it is safe to read on
    // any thread, and read once. A splash that shows only its picture needs
    // no fonts: the main window reads them, built while the splash shows.
    if (!LogoOnWhite(sysType))
        fontConfig_ = std::thread([] { FcInit(); });
}

void StartupWarmUp::ApplicationMade()
{
    // A splash that shows only its picture maps the build's picture file when
    // it paints, which takes less than a thread to start.
    if (!fontConfig_.joinable())
        return;
    // A splash with texts: its picture and the font database with the normal
    // font of its labels. The font database reads the font configuration
    // being read above; it waits for it rather than reading it a second time.
    splash_ = std::thread([this] {
        fontConfig_.join();
        QFontMetrics(QFont()).height();
        PrepareLogo(sysType_);
    });
}

StartupWarmUp::~StartupWarmUp()
{
    // The splash's thread joins the font configuration's when it was started.
    for (std::thread* t : {&splash_, &fontConfig_})
        if (t->joinable())
            t->join();
}

} // namespace qmb
