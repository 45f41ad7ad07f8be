#pragma once
// The receive queue: every byte from the controller waits here until a reader
// of the link takes it, whichever transport brought it.
#include <array>
#include <cstdint>

namespace qmb {

/// Ring of 4096 slots numbered 1 to 4096; one slot always stays free, so the
/// queue holds at most 4095 bytes. Constant time, no allocation after
/// construction, so the serial poll and the socket event can store byte by byte.
class CircularByteArray {
public:
    static constexpr int kSlots = 4096;

    /// Discards everything held.
    void ClearArray();
    bool EmptyArray() const;
    /// True when 4095 bytes are held.
    bool FullArray() const;
    /// Stores one byte. A full queue drops the new byte and keeps what it
    /// holds, so a flood can never wrap the ring over unread data.
    void Enq(std::uint8_t b);
    /// Removes and returns the oldest byte; 0 on an empty queue.
    std::uint8_t Deq();
    /// The byte n places after the last removed one (n = 1 is the next Deq),
    /// without removing anything.
    std::uint8_t GetByte(int n) const;
    /// Number of bytes held, 0 to 4095.
    int Size() const;

private:
    static int next(int slot) { return slot >= kSlots ? 1 : slot + 1; }
    std::array<std::uint8_t, kSlots + 1> buffer_{}; // index 0 unused
    int head_ = 0;
    int tail_ = 0;
};

} // namespace qmb
