/*
 * Provides two matching halves of one fixture: the values written to the configuration tables, and
 * the exact bytes a system file built from them must have. The bytes are typed out by hand in file
 * order, not computed from the tables, so a mistake in the writer cannot hide in the expectation.
 * A value changed in one half must be changed in the other. Many values are picked for their edge:
 * nulls, empty texts, numbers outside a byte, and rows that must not reach the file.
 */
#include "KnownState.h"

#include "core/Database.h"
#include "support/HexDiff.h"

namespace qmb::test {

// Consists of updates only, so the rows must already exist: an UPDATE that matches no row changes
// nothing and raises no error. Where a table gets a general update and then single rows, the order
// matters, as the general one would wipe out the exceptions.
void SetKnownSystemState()
{
    const Db db = ConfigDb();
    Transaction t(db);
    const char* admin =
        "UPDATE ADMIN SET archno = ?, cf_index = ?, Priority = ?, aa_va = ?, CallerID = ?, VoiceChipPhrase = ?, "
        "EB2 = ?, EB3 = ?, EB4 = ?, EB5 = ?, EB6 = ?, EB7 = ?, EB8 = ?, HfDirCtl = ?, HfSilencePeriod = ?, "
        "HfAudioDelay = ? WHERE StationNo = ?";
    const QVariant null;
    // Four cases for a field of 15 characters: shorter text is padded with blanks, null becomes 15
    // blanks, outer blanks are trimmed before padding (Office plus 9), and the last fills the
    // field exactly.
    const QVariant callers[4] = {"Front Desk", null, "  Office  ", "ABCDEFGHIJKLMNO"};
    // Each becomes two bytes, one hex digit per character and filled from the right: 100 gives 01
    // 00, 2 gives 00 02, the empty text 00 00, and the letter in a12 turns into d, giving 0d 12.
    const char* archs[4] = {"100", "a12", "2", ""};
    // Values depend on the station, so swapped fields or rows show up. Station 2 gets phrase 26
    // and EB2 to EB8 from 22 to 28, which are 1a and 16 to 1c in the file.
    for (int k = 0; k < 4; ++k)
        db.exec(admin, {archs[k], k, 1 + k % 3, k % 3, callers[k], 24 + k, 10 * k + 2, 10 * k + 3, 10 * k + 4,
                        10 * k + 5, 10 * k + 6, 10 * k + 7, 10 * k + 8, k == 1 ? 65535 : 600, 24 + k, 8, k});
    db.exec("UPDATE DAYNIGHTTIMES SET Hour = DayNightId - 1, Minute = DayNightId + 10");
    // Cleared first, so only the rows below count. They are stored out of calendar order, and row
    // 4 has a day but no month, so it must be left out of the file.
    db.exec("UPDATE HOLIDAYLIST SET HMonth = 0, HDay = 0");
    db.exec("UPDATE HOLIDAYLIST SET HMonth = 12, HDay = 25 WHERE HolidayNo = 1");
    db.exec("UPDATE HOLIDAYLIST SET HMonth = 1, HDay = 1 WHERE HolidayNo = 2");
    db.exec("UPDATE HOLIDAYLIST SET HMonth = 7, HDay = 4 WHERE HolidayNo = 3");
    db.exec("UPDATE HOLIDAYLIST SET HMonth = 0, HDay = 9 WHERE HolidayNo = 4");
    db.exec("UPDATE MISC SET DSTSPMonth = 3, DSTSPDay = 8, DSTSPHour = 2, DSTFMonth = 11, DSTFDay = 1, DSTFHour = 2, "
            "SystemPassword = '1234', DiagPassword = '', FeaturePassword = '7629', EmerTimeOut = 30, EmerAdmin = 1, "
            "EmerXferPG = 2, EmerXFer2Paging = 3, EmerXFer2PageTimeOut = 300, PrivacyTone = 1, "
            "PreAnnounceTone = 0, ConfTone = NULL, SLRingThrough = 1, FirstDigitStar = 0, "
            "VoiceAnnounceInitDelay = 4, VoiceAnnounceInterDelay = 5, ModemBaud = 7, SystemID = '12345678', "
            "OffhookTimeout = 60, SystemType = 1, AdminHookswitch = 1, OneWayPhrase = 255, HandsfreePhrase = 0, "
            "AllowNormAllCall = 1, AllowEmergAllCall = 0, AllowCrossPointReset = 1");
    db.exec("UPDATE TIMECLOCKDIALING SET TrunkAccess = '9', Number = '1234567', TimeHr = 23, TimeMin = 5, "
            "Attempts = 3, Format = 69, DayMask = 127");
    db.exec("UPDATE PROGRAMTONERATES SET Type = ProgramToneRatesId, OnTime = 10 + ProgramToneRatesId, OffTime = 255");
    db.exec("UPDATE DEFTONES SET Tone = ListNo, Duration = ListNo");
    // Out-of-range durations: 300 ends up as the caller's durationByte, -5 as 0, while 255 just
    // fits.
    db.exec("UPDATE DEFTONES SET Duration = 300 WHERE ListNo = 1");
    db.exec("UPDATE DEFTONES SET Duration = -5 WHERE ListNo = 2");
    db.exec("UPDATE DEFTONES SET Duration = 255 WHERE ListNo = 3");
    db.exec("UPDATE DEFAUX SET Baud = CardNo, BCDDir = CardNo % 2, BCDType = CardNo - 1, AClockType = 10 + CardNo, "
            "BClockType = 60, PortType = CASE WHEN CardNo = 1 THEN 1 ELSE 0 END");
    db.exec("UPDATE INPUTS SET Type = 40 + InputNo, Byte1 = InputNo, Byte2 = 2 * InputNo, Byte3 = 3 * InputNo, Byte4 = 0");
    db.exec("UPDATE FILETYPE SET Byte1 = 255, Byte2 = 30, Byte3 = 40, Byte4 = 31 WHERE FileNo = 1");
    db.exec("UPDATE FILETYPE SET Byte1 = 1, Byte2 = 2, Byte3 = 3, Byte4 = 0 WHERE FileNo = 2");
    // Only Byte1 of this row is in the file, as 55 hex; a writer that took the whole row would let
    // the nines through.
    db.exec("UPDATE FILETYPE SET Byte1 = 85, Byte2 = 9, Byte3 = 9, Byte4 = 9 WHERE FileNo = 3");
    db.exec("UPDATE SMDR SET SendPriUDP = 1, SendMulticast = 0, PriUDPAddress = '10.0.0.5', "
            "MulticastAddress = '239.1.2.3', TTL = 16, SendSecUDP = 1, SecUDPAddress = '192.168.1.20'");
    db.exec("UPDATE TIMESERVER SET AutoCorrect = 1, DSTCorrect = 0, AutoHour = 2, AutoMin = 45, OffsetHour = 251, "
            "OffsetMin = 226, ServerIP1 = '129.6.15.28', ServerPort1 = 123, ServerIP2 = '0.0.0.0', ServerPort2 = 13");
    db.exec("UPDATE CARDSTATES SET DetectFaults = 1, Byte1 = 16, Byte2 = 1, Byte3 = 3");
    t.commit();
}

// The first byte v also selects the layout: from 2 on the enhanced fields are added, from 7 the
// CPU input data, from 8 the utility options and hands-free values. durationByte is left to the
// caller because it is the expected byte for the tone duration of 300.
QByteArray GoldenSystemFile(int v, int durationByte)
{
    const bool enhanced = v >= 2;
    QByteArray f;
    f.append(char(v));
    // Admin stations: arch chunk, secondary admin, access level, answer mode
    // (+ caller ID, phrase and EB2..EB8 in the enhanced layout).
    f += Hex("01 00 00 01 00");
    if (enhanced)
        f += Hex("46 72 6f 6e 74 20 44 65 73 6b 20 20 20 20 20  18 02 03 04 05 06 07 08");
    f += Hex("0d 12 01 02 01");
    if (enhanced)
        f += Fill(15, 0x20) + Hex("19 0c 0d 0e 0f 10 11 12");
    f += Hex("00 02 02 03 02");
    if (enhanced)
        f += Hex("4f 66 66 69 63 65") + Fill(9, 0x20) + Hex("1a 16 17 18 19 1a 1b 1c");
    f += Hex("00 00 03 01 00");
    if (enhanced)
        f += Hex("41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f  1b 20 21 22 23 24 25 26");
    f += Hex("00 0b 01 0c 02 0d 03 0e 04 0f 05 10 06 11 07 12"); // day starts
    f += Hex("08 13 09 14 0a 15 0b 16 0c 17 0d 18 0e 19 0f 1a"); // night starts
    // Three dates and 24 zeros make 15 pairs of month and day.
    f += Hex("01 01 07 04 0c 19") + Fill(24, 0);                // holidays in calendar order
    f += Hex("03 08 02 0b 01 02");                               // daylight saving
    // One byte per digit, with ff filling the unused places; the empty password is therefore eight
    // times ff.
    f += Hex("01 02 03 04 ff ff ff ff") + Fill(8, 0xff) + Hex("07 06 02 09"); // passwords
    // Here the unused digits of the number are zeros and not ff: seven digits and four zeros.
    f += Hex("00 09  01 02 03 04 05 06 07 00 00 00 00  17 05 03 45 7f");      // time-clock dialling
    // The time-out of 300 takes two bytes, high byte first: 01 2c. The null conference tone is
    // written as 0.
    f += Hex("1e 01 02 03 01 2c 01 00 00 01 00 04 05");                      // emergency and call options
    f += Hex("01 0b ff 02 0c ff 03 0d ff 04 0e ff 05 0f ff 06 10 ff");       // tone rates
    f += Hex("01");
    f.append(char(durationByte));
    f += Hex("02 00 03 ff 04 04 05 05 06 06 07 07 08 08");                   // default tones
    f += Hex("01 01 00 0b 3c 01  02 00 01 0c 3c 00  03 01 02 0d 3c 00  04 00 03 0e 3c 00"); // module defaults
    f += Hex("07");                                                          // modem
    f += Hex("29 2a 2b 2c 2d 2e");                                           // CPU input types
    f += Hex("01 02 03 04 05 06 07 08 3c");                                  // system ID, off-hook time-out
    f += Hex("ff 1e 28 1f  01 02 03 00  55");                                // feature bytes
    f += Hex("01");                                                          // system type
    // The basic layout ends with the system type; everything below belongs to the enhanced one.
    if (!enhanced)
        return f;
    f += Hex("01");                                                          // hook switch
    f += Hex("01 00 0a 00 00 05 ef 01 02 03 10");                            // call records
    f += Hex("ff 00");                                                       // alert phrases
    // Addresses take four bytes and ports two, high byte first, so port 123 is 00 7b.
    f += Hex("01 00 02 2d fb e2  81 06 0f 1c 00 7b  00 00 00 00 00 0d");     // time server
    f += Hex("01 10 01 03");                                                 // card states
    f += Hex("01 c0 a8 01 14");                                              // secondary call records
    if (v >= 7)
        f += Hex("01 02 03 00 02 04 06 00 03 06 09 00 04 08 0c 00 05 0a 0f 00 06 0c 12 00"); // CPU input data
    if (v >= 8) {
        f += Hex("01 00 01");                                                // admin utility options
        // Three two-byte numbers for each station: 600 is 02 58, and station 1 carries the largest
        // value, ff ff.
        f += Hex("02 58 00 18 00 08  ff ff 00 19 00 08  02 58 00 1a 00 08  02 58 00 1b 00 08"); // hands-free
    }
    return f;
}

} // namespace qmb::test
