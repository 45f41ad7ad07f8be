/*
 * Moves bytes through the ring with two indices: tail_ is the slot last written and head_ the slot
 * last read, so each steps forward before the buffer is touched.
 */
#include "link/CircularByteArray.h"

namespace qmb {

void CircularByteArray::ClearArray()
{
    head_ = kSlots;
    tail_ = kSlots;
}

bool CircularByteArray::EmptyArray() const
{
    return head_ == tail_;
}

bool CircularByteArray::FullArray() const
{
    return next(tail_) == head_;
}

void CircularByteArray::Enq(std::uint8_t b)
{
    if (FullArray())
        return;
    tail_ = next(tail_);
    buffer_[tail_] = b;
}

std::uint8_t CircularByteArray::Deq()
{
    if (EmptyArray())
        return 0;
    head_ = next(head_);
    return buffer_[head_];
}

std::uint8_t CircularByteArray::GetByte(int n) const
{
    // Slot arithmetic stays inside the ring whatever n the caller passes.
    int slot = ((head_ + n) % kSlots + kSlots) % kSlots;
    if (slot == 0)
        slot = kSlots;
    return buffer_[slot];
}

int CircularByteArray::Size() const
{
    // Once tail_ has wrapped below head_ the difference is negative: head_ 4090 and tail_ 5 give
    // -4085 + 4096 = 11.
    return head_ <= tail_ ? tail_ - head_ : tail_ - head_ + kSlots;
}

} // namespace qmb
