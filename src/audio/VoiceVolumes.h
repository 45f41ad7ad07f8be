#pragma once
// What the phrase volumes window reads and stores: the two master volumes
// of table MISC and the signed offset of every phrase in VOICEVOLUMES.
#include <QString>
#include <cstdint>
#include <vector>

namespace qmb
{

/// Volume a master slider starts from when MISC holds none.
inline constexpr int kDefaultMasterVolume = 128;

/// One listed phrase: its code, its description ("" when none) and its
/// offset from the master volume (-128 to 127).
struct PhraseVolumeRow {
    int PhraseID = 0;
    QString PhraseDesc;
    int Offset = 0;
};

/// The stored offset byte as a signed value: 0 to 127 stay, 128 to 255 are -128 to -1.
int OffsetFromByte(int byte);
/// The signed offset as its stored byte (two's complement); 0 outside -128 to 127.
int ByteFromOffset(int offset);
/// The grid's text of an offset: "0", "+5", "-3".
QString OffsetText(int offset);
/// The first column's text: the code, " - " and the description when there is one.
QString PhraseVolumeCaption(const PhraseVolumeRow& row);

/// The two master volumes; each stays 128 when MISC has no row or holds a
/// value outside 0 to 255.
void LoadMasterVolumes(int& speaker, int& phone);

/// Every phrase above 0 that has both a VOICECHIP row and a VOICEVOLUMES
/// row, in phrase order.
std::vector<PhraseVolumeRow> LoadPhraseVolumes();

/// What a store of the window wrote.
struct VolumeStoreResult {
    bool ok = true;             ///< every statement changed its record
    bool offsetsStored = false; ///< the offsets were written and every row matched
    bool mainStored = false;    ///< the MISC row took the two master volumes
};

/// Writes every row's offset when offsetsChanged, and the master volumes
/// when mainChanged, in one transaction. A statement that changes no record
/// makes the answer false (the other rows are still written); a database
/// failure rolls everything back and answers false.
VolumeStoreResult StorePhraseVolumes(const std::vector<PhraseVolumeRow>& rows, bool offsetsChanged, bool mainChanged,
                                     int speaker, int phone);

} // namespace qmb
