#pragma once
// What a sample configuration holds besides its cards, so that every list and
// grid of the windows shows rows as an installer's configuration would: the
// manual's pictures are drawn with it, and the tests' walk through every
// window fills its configuration with it. Events in the schedules and their
// names, phrase descriptions, the caller IDs of most stations and of the
// admin stations, audio, time and music group names, relay names, the CPU
// inputs, a general I/O card's input, date groups, holidays, the address
// book, the modem numbers and the time servers; names carry characters of
// the controller's code page beyond ASCII (’ and €), and one address's name
// is as long as the address book takes.
#include <QString>

namespace qmb
{

/// Fills the open configuration (and the system database's lists) through
/// the editors' own logic. An empty answer when all went in, else what failed.
QString FillSampleConfiguration();

/// Fills the first input of the first general I/O card (a page of audio
/// group 1); throws when it is refused. FillSampleConfiguration calls it.
void FillSampleCardInputs();

} // namespace qmb
