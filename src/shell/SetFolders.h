#pragma once
// The folders the folder windows propose. A new set is proposed a new
// folder of its own in the sets folder and a set received from a controller
// one named after the controller and the time, so that neither lands on a
// set already saved; File > Open starts where the user's sets are.
#include <QDateTime>
#include <QString>

namespace qmb
{

/// The name a new set's folder is proposed under, with a number after it:
/// the configuration holds no name of its site.
inline const QString kNewSetFolderName = QStringLiteral("New set");

/// A name for a new folder in parent that no entry there takes (in any
/// case): with numbered, wanted and the lowest number from 1 that is free
/// ("New set 1", "New set 2", ...); without, wanted itself where it is
/// free, else with the lowest number from 2. The characters a folder name
/// cannot hold are left out of wanted first.
QString FreeFolderName(const QString& parent, const QString& wanted, bool numbered);

/// The folder proposed to a new set when it is first saved: a new folder
/// (not made yet) in the sets folder, "New set" and a number; "" when no
/// sets folder can be had.
QString NewSetFolder();

/// The folder proposed to a set received from a controller: a new folder
/// (not made yet) in the sets folder, named after the controller (its
/// system ID, as it answered the link) and the time of the receive; "" when
/// no sets folder can be had.
QString ReceivedSetFolder(const QString& systemId, const QDateTime& when);

/// The folder File > Open shows first: the folder last used where it is
/// still there and is not the program's own (unless a set lies there, as an
/// earlier version saved it), else the sets folder (made now), else the
/// home folder. With a trailing separator.
QString OpenStartFolder(const QString& lastUsed);

} // namespace qmb
