#include "app/StartupWarmUp.h"

#include "startup/ui/Logos.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace qmb
{

namespace
{

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

/// The heap below the warmed huge page, held (and never written) while the
/// start runs, so that the start's blocks come from the huge page.
void* heldBelowHugePage = nullptr;

/// Blocks from this size on are mappings of their own, not the heap's.
constexpr int kMappedFrom = 4 << 20;

/// Makes the heap's next two megabytes one huge page, made now; false when
/// the heap cannot give a whole one.
bool warmUpOnAHugePage()
{
    // Two huge pages' worth, wherever the heap's top lies, holds a whole one.
    // Larger than the heap gives otherwise: it is taken from the heap only
    // for this block.
    const std::size_t span = 2 * kHugePage;
    mallopt(M_MMAP_THRESHOLD, int(2 * span));
    void* const block = std::malloc(span);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    if (!block)
        return false;
    const auto from = std::uintptr_t(block);
    const std::uintptr_t huge = (from + kHugePage - 1) & ~(kHugePage - 1);
    // Back to the heap's top, which stays this large (nothing trims it).
    std::free(block);
    if (huge + kHugePage > from + span)
        return false;
    // Asked for before a byte of it is written: one small page made there
    // first would keep the whole range in small pages.
    auto* const at = reinterpret_cast<void*>(huge);
    if (madvise(at, kHugePage, MADV_HUGEPAGE) != 0 || madvise(at, kHugePage, MADV_POPULATE_WRITE) != 0)
        return false;
    if (huge > from)
        heldBelowHugePage = std::malloc(huge - from);
    return true;
}

} // namespace

bool HugePagesOnRequest()
{
    char text[64] = {};
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t read = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return read > 0 && (std::strstr(text, "[always]") || std::strstr(text, "[madvise]"));
}

void WarmUpHeap(std::size_t bytes)
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    if (bytes <= kHugePage && HugePagesOnRequest() && warmUpOnAHugePage())
        return;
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

void EndHeapWarmUp()
{
    std::free(std::exchange(heldBelowHugePage, nullptr));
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
    // A splash that shows only its picture reads the build's picture file when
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
