#pragma once
// What an open window that edits the aux sources tells other windows about
// its unsaved ticks: the music groups window asks the System Features
// window, while that is open, which aux sources count as available.
namespace qmb
{

class IAuxSourceAvail
{
  public:
    virtual ~IAuxSourceAvail() = default;
    /// True when aux source `source` (0-based) is ticked as available.
    virtual bool GetAuxSourceAvail(int source) const = 0;
};

} // namespace qmb
