/*
 * Checks what a controller sent, answering with an empty string where a check passes and a
 * finished message for the user where it fails. Files, card letters and the header have separate
 * entry points that pass no state between them; only the header check reads the disk, so the
 * header twin must be written first. For a file the version byte is compared first, since the
 * length and the field offsets used afterwards assume the expected layout. Then comes the length,
 * and last the field contents.
 */
#include "fileset/ReceivedSet.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileVersion.h"

#include "core/Cards.h"

#include <QFile>
#include <map>

namespace qmb {

namespace {

constexpr qsizetype kBlock = 128;

qsizetype wholeBlocks(qsizetype length)
{
    // Rounds up by integer division: 1009 gives 1136 / 128 = 8 blocks, so 1024, while an exact
    // multiple such as 128 stays as it is.
    return (length + kBlock - 1) / kBlock * kBlock;
}

bool isEventFile(int fileNo)
{
    return (fileNo >= 17 && fileNo <= 24) || (fileNo >= 41 && fileNo <= 48);
}

/// Length up to and including the end marker of an event file, -1 without one.
qsizetype eventsLength(const QByteArray& bytes, bool extended)
{
    const qsizetype record = extended ? 14 : 6;
    // Only the first byte of each record is tested, so an 0xFF inside a record does not end the
    // scan. In the short layout the offsets are 9, 15, 21 and so on; a marker at 21 gives the
    // length 22, and whatever follows it is not looked at.
    for (qsizetype at = extended ? 17 : 9; at < bytes.size(); at += record)
        if (static_cast<std::uint8_t>(bytes[at]) == 0xFF)
            return at + 1;
    return -1;
}

QString lengthFault(const QString& name, qsizetype got, qsizetype length)
{
    QString text =
        QStringLiteral("The file %1 received from the controller is %2 bytes long; its format makes it %3 bytes")
            .arg(name)
            .arg(got)
            .arg(length);
    if (wholeBlocks(length) != length)
        text += QStringLiteral(" (%1 in whole blocks)").arg(wholeBlocks(length));
    return text + QStringLiteral(".");
}

/// "" when every field the set's writers check holds what they can write
/// back; otherwise a sentence naming the file and the field. The passwords
/// of the system file are digits, one a byte, 255 where none stands.
QString fieldFault(int fileNo, const QByteArray& bytes, int sysType, Single version)
{
    if (fileNo != 1)
        return QString();
    const int v = FileVersionByte(fileNo, sysType, version);
    // The passwords lie back to back from this offset: for version 1 the three fields cover 89 to
    // 96, 97 to 104 and 105 to 108; for the later versions they start at 181 and end at 200.
    const qsizetype passwords = v >= 2 ? 181 : 89;
    static const struct {
        const char* field;
        int offset, width;
    } fields[] = {{"SystemPassword", 0, 8}, {"DiagPassword", 8, 8}, {"FeaturePassword", 16, 4}};
    for (const auto& f : fields)
        for (int i = 0; i < f.width; ++i) {
            const qsizetype at = passwords + f.offset + i;
            // The length check has already passed when ReceivedFileFault gets here, and the
            // shortest system file has 224 bytes; the test keeps the index in range whatever the
            // caller did.
            if (at >= bytes.size())
                return QString();
            const int byte = static_cast<std::uint8_t>(bytes[at]);
            if (byte > 9 && byte != 255)
                return QStringLiteral("The file %1 received from the controller holds the byte %2 at offset %3, in "
                                      "the field %4, which holds only the digits 0 to 9 (or 255 where none stands); "
                                      "the set could not be saved.")
                    .arg(UsrFileName(fileNo))
                    .arg(byte)
                    .arg(at)
                    .arg(QLatin1String(f.field));
        }
    return QString();
}

} // namespace

// The version byte is worked out from type and format, not taken from received data. Event files
// fall through to -1, because their length depends on where the end marker stands.
int FormatFileLength(int fileNo, int sysType, Single version)
{
    const int v = FileVersionByte(fileNo, sysType, version);
    static const std::map<int, int> fixed{{26, 1081}, {27, 73},   {28, 1091}, {29, 36},  {30, 73},  {36, 181},
                                          {38, 1081}, {39, 1081}, {40, 1468}, {49, 131}, {51, 1600}};
    if (fileNo == 1) {
        switch (v) {
        case 1: return 224;
        case 6: return 357;
        case 7: return 381;
        case 8: return 408;
        default: return -1;
        }
    }
    if (fileNo >= 2 && fileNo <= 16)
        return v == 1 ? 1009 : 457;
    if (fileNo == 25)
        return v == 1 ? 401 : 105;
    if (fileNo == 32)
        return v == 2 ? 1561 : v == 1 ? 1441 : 1321;
    if (fileNo == 37)
        return v == 0 ? 1665 : 1769;
    const auto f = fixed.find(fileNo);
    return f == fixed.end() ? -1 : f->second;
}

QString ReceivedFileFault(int fileNo, const QByteArray& bytes, int sysType, Single version)
{
    const QString name = UsrFileName(fileNo);
    const qsizetype got = bytes.size();
    // The version byte says which parts of the layout follow: another one
    // would have the file read as a different layout.
    if (got > 0 && FileHasVersionByte(fileNo)) {
        const int expected = FileVersionByte(fileNo, sysType, version);
        const int byte = static_cast<std::uint8_t>(bytes[0]);
        if (byte != expected)
            return QStringLiteral("The file %1 received from the controller has the version byte %2; its format "
                                  "makes it %3.")
                .arg(name)
                .arg(byte)
                .arg(expected);
    }
    qsizetype length = FormatFileLength(fileNo, sysType, version);
    if (isEventFile(fileNo)) {
        // Replaces the -1 from FormatFileLength. An empty event file also ends up here without a
        // marker and is refused.
        length = eventsLength(bytes, FileVersionByte(fileNo, sysType, version) >= 1);
        if (length < 0)
            return QStringLiteral("The file %1 received from the controller ends before its last event.").arg(name);
    }
    // A file of 1009 bytes passes as 1009 or padded to 1024, and at no other size. A length still
    // at -1 skips the test.
    if (length >= 0 && got != length && got != wholeBlocks(length))
        return lengthFault(name, got, length);
    return fieldFault(fileNo, bytes, sysType, version);
}

QString ReceivedCardsFault(const SlotLetterArray& letters)
{
    const clsCards& cards = CardCatalog();
    for (int slot = 1; slot <= kNumSlots; ++slot) {
        const QString& letter = letters[std::size_t(slot - 1)];
        // Slots 1 to 16 are checked as card slots, 17 to 20 as LCD and the rest as modules. Slot
        // 16 is let off only the position test: its letter must still be in the catalogue.
        const int kind = slot <= 16 ? kCardSlot : slot <= 20 ? kCardLcd : kCardModule;
        const auto card = cards.GetInfoFromLetter(letter);
        // Slot 16 carries no card of its own in the header.
        if (!card || (slot != 16 && card->IndexFor(kind) < 0))
            return QStringLiteral("The controller's card list names \"%1\" in slot %2, which is no card this program "
                                  "knows for that slot.")
                .arg(letter)
                .arg(slot);
    }
    return QString();
}

QString ReceivedHeaderFault(const QString& folder, const QString& systemId, int sysType, Single version)
{
    QFile file(WithSeparator(folder) + kHeaderTmpFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The header %1 of the received set could not be read back.").arg(kHeaderTmpFile);
    const QStringList lines = SplitHeaderLines(file.readAll());
    int type = 0;
    QString revision;
    Single v = 0;
    // The empty test must stand before first(), which needs at least one line. The first line has
    // to equal the system ID exactly, and the CPU format is compared without tolerance.
    if (!DatInfoFromLines(lines, type, revision, v) || lines.isEmpty() || lines.first() != systemId ||
        type != sysType || v != version)
        return QStringLiteral("The header %1 of the received set does not read back as the controller's.")
            .arg(kHeaderFile);
    return QString();
}

} // namespace qmb
