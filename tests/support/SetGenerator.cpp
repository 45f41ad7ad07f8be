/*
 * Builds, from a seed, a folder of varied configuration files for system type 4 whose parts agree
 * with each other, and reads such a folder back in a form that can be compared. GenerateSet loads
 * the card catalogue and input names, lets Gen choose the cards, has it build each file in memory,
 * and then writes them all to disk. The cards come first because the system file, the input files
 * and the header depend on them, and the header comes last because it repeats the system id drawn
 * for the system file. One random source feeds everything, so adding, dropping or moving a draw
 * changes all that follows it for the same seed.
 */
#include "support/SetGenerator.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "core/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <random>
#include <set>

namespace qmb::test {

namespace {

/// Seeded source of the varied values.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Both ends are included. The standard fixes the output of mt19937 but not that of the
    // distribution, so a seed repeats its set only with the same standard library.
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    int byte() { return in(0, 255); }
    bool chance(int percent) { return in(1, 100) <= percent; }
    /// A byte other than the ones listed.
    int byteExcept(std::initializer_list<int> avoid)
    {
        // Draws again until the value is allowed, so the list must leave at least one of the 256
        // bytes free or the loop does not end.
        for (;;) {
            const int b = byte();
            if (std::find(avoid.begin(), avoid.end(), b) == avoid.end())
                return b;
        }
    }
    /// A text of printable characters that keeps its form through trimming:
    /// no blank at either end, single blanks inside.
    QByteArray text(int maxLen)
    {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-#&.";
        const int len = in(0, maxLen);
        QByteArray t;
        for (int i = 0; i < len; ++i) {
            // A blank needs a character before it, one after it and no blank just before. The test
            // i > 0 also keeps back() from being called on an empty text.
            if (i > 0 && i < len - 1 && t.back() != ' ' && chance(15))
                t.append(' ');
            else
                t.append(kChars[in(0, int(sizeof kChars) - 2)]);
        }
        return t;
    }
    /// A dialled code of one to four characters of 0-9, A and B, not
    /// starting with 0 (an arch chunk drops leading zeros).
    QString code()
    {
        static const char kFirst[] = "123456789AB";
        static const char kRest[] = "0123456789AB";
        QString c(QChar::fromLatin1(kFirst[in(0, 10)]));
        const int len = in(1, 4);
        while (c.size() < len)
            c += QChar::fromLatin1(kRest[in(0, 11)]);
        return c;
    }

private:
    std::mt19937 gen_;
};

/// Bytes of one file, written in order.
class Out {
public:
    // Keeps the low eight bits only; larger values go through be16, high byte first.
    void b(int v) { d_.append(char(std::uint8_t(v))); }
    void be16(int v)
    {
        b(v >> 8);
        b(v & 0xFF);
    }
    void bytes(const QByteArray& x) { d_.append(x); }
    void fill(int n, int v) { d_.append(QByteArray(n, char(std::uint8_t(v)))); }
    /// Space-padded name field.
    void name(const QByteArray& t, int width = 15) { d_.append(t.left(width).leftJustified(width, ' ')); }
    /// Two-byte dialled code: nibbles 0-9, 13 for A and 14 for B, right-aligned.
    void arch(const QString& code)
    {
        // Example: "1A" fills the nibbles 0, 0, 1, 13 and is written as 0x00 0x1D. Padding and a
        // leading digit 0 look the same here, which is why Rng::code() never starts with 0. Of a
        // longer code the last four characters count.
        int v[4] = {0, 0, 0, 0};
        const QString t = code.right(4);
        const int off = 4 - int(t.size());
        for (int i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            v[off + i] = c == QLatin1Char('A') ? 13 : c == QLatin1Char('B') ? 14 : c.digitValue();
        }
        b(v[0] * 16 + v[1]);
        b(v[2] * 16 + v[3]);
    }
    int size() const { return int(d_.size()); }
    const QByteArray& data() const { return d_; }

private:
    QByteArray d_;
};

// Holds what the files of one set share: the random source, the format, the chosen cards and the
// running event count. GenerateSet fills it with a brace list, so the order of the fields must
// match that list.
struct Gen {
    Rng r;
    Single version;
    bool ext; ///< format 5.0 or later
    SlotLetterArray letters;
    // Must not be empty when systemFile() runs, since it picks by index from these.
    std::set<int> validInputTypes;
    // Slots holding a graphics I/O card, ascending and at most five; chooseCards() keeps both
    // rules, and inputFiles() and header() rely on them.
    std::vector<int> gioSlots;
    int events = 0;

    /// The codes the corrections after an opening put right; a generated
    /// set avoids them, so that reading changes nothing.
    static bool resetTone(int t) { return t == 3 || t == 4 || t == 8 || (t >= 128 && t <= 142); }
    static bool resetEvent(int e) { return e == 3 || e == 4 || e == 8 || e == 12; }
    /// Events and default tones that play a voice-chip phrase carry no duration.
    static int durationFor(int code, int duration) { return code >= 24 && code <= 127 ? 0 : duration; }

    // Fields have no tags or lengths, so each branch must write the same number of bytes or
    // everything after it shifts. Hands back the drawn system id for the header.
    QByteArray systemFile(QString& systemId)
    {
        Out o;
        o.b(ext ? 7 : 6);
        // Four records of 28 bytes: code 2, three single bytes, name 15, eight more bytes. A
        // missing code still takes its two bytes.
        for (int k = 0; k < 4; ++k) {
            if (r.chance(25))
                o.fill(2, 0); // no code
            else
                o.arch(r.code());
            o.b(r.byte());       // cf_index
            o.b(r.in(1, 255));   // Priority: 0 reads as 1
            o.b(r.byte());       // aa_va
            o.name(r.text(15));  // CallerID
            for (int i = 0; i < 8; ++i)
                o.b(r.byte()); // VoiceChipPhrase, EB2..EB8
        }
        for (int i = 0; i < 16; ++i) { // day, then night start times
            o.b(r.in(0, 23));
            o.b(r.in(0, 59));
        }
        // The set makes the dates distinct and sorts them by month, then day. Days stop at 28 so
        // that each date exists in every month. The braces in insert also fix the order of the two
        // draws, month first.
        std::set<std::pair<int, int>> holidays;
        const int nh = r.in(0, 15);
        while (int(holidays.size()) < nh)
            holidays.insert({r.in(1, 12), r.in(1, 28)});
        for (const auto& [m, d] : holidays) {
            o.b(m);
            o.b(d);
        }
        // Fills up to 15 pairs: with 4 holidays, 8 bytes are dates and 22 are zero.
        o.fill(2 * (15 - nh), 0);

        // Daylight saving and time server agree with the server rule of the
        // format, which an opening enforces.
        const int tsKind = SysTimeServerType(4, version);
        const bool autoCorrect = r.chance(50);
        const int dstKind = r.in(0, 2);
        // All three branches write six bytes: six zeros, or 255 with a value of 1 to 3 and four
        // zeros, or two groups of month, day and hour. Server kind 2 with automatic correction
        // forces the zeros whatever dstKind was drawn.
        if (dstKind == 0 || (tsKind == 2 && autoCorrect)) {
            o.fill(6, 0);
        } else if (dstKind == 1) {
            o.b(255);
            o.b(r.in(1, 3));
            o.fill(4, 0);
        } else {
            for (int i = 0; i < 2; ++i) {
                o.b(r.in(1, 12));
                o.b(r.in(1, 28));
                o.b(r.in(0, 23));
            }
        }
        // Writes len digits and fills the rest of the width with 255; a length of 0 gives a field
        // of 255 only.
        auto password = [&](int width, int len) {
            for (int i = 0; i < width; ++i)
                o.b(i < len ? r.in(0, 9) : 255);
        };
        password(8, r.in(0, 8));
        password(8, r.in(0, 8));
        for (int d : {7, 6, 2, 9}) // the feature password is always the default one
            o.b(d);
        // Time-clock dialling: type 4 has no time clock, opening resets it.
        o.fill(13, 0);
        for (int v : {23, 0, 3, 0, 0})
            o.b(v);
        // Emergency and call options.
        for (int i = 0; i < 4; ++i)
            o.b(r.byte());
        o.be16(r.in(0, 65535));
        o.b(r.in(0, 1));
        o.b(r.in(0, 1));
        o.b(r.in(0, 1));
        o.b(0); // SLRingThrough is always off on this type
        o.b(r.in(0, 1));
        o.b(r.byte());
        o.b(r.byte());
        for (int i = 0; i < 6; ++i) { // tone rates
            o.b(r.byteExcept({3, 4, 8}));
            o.b(r.byte());
            o.b(r.byte());
        }
        for (int i = 0; i < 8; ++i) { // default tones
            int t = r.byte();
            // Redraws until the tone is one that an opening leaves alone.
            while (resetTone(t))
                t = r.byte();
            o.b(t);
            // The duration byte is drawn even when durationFor() turns it into 0, so the tone's
            // kind does not shift the later draws.
            o.b(durationFor(t, r.byte()));
        }
        for (int i = 0; i < 24; ++i) // module defaults
            o.b(r.byte());
        o.b(r.byte()); // modem baud code
        // Copied into a vector because a set cannot be picked from by index.
        const std::vector<int> types(validInputTypes.begin(), validInputTypes.end());
        for (int i = 0; i < 6; ++i)
            o.b(r.chance(20) ? 255 : types[std::size_t(r.in(0, int(types.size()) - 1))]);
        systemId.clear();
        for (int i = 0; i < 8; ++i) {
            const int d = r.in(0, 9);
            // The same digit goes into the file and into systemId, so the first line of the header
            // agrees with this file.
            systemId += QChar('0' + d);
            o.b(d);
        }
        o.b(r.byte()); // off-hook time-out
        // Feature bytes: row 2 keeps the values every opening sets.
        for (int i = 0; i < 4; ++i)
            o.b(r.byte());
        o.b(0);
        o.b(0);
        o.b(r.in(0, 7));
        o.b(1);
        o.b(r.byte());
        o.b(0);          // MISC SystemType is kept 0
        o.b(r.byte());   // hook switch
        o.b(r.in(0, 1)); // SMDR: primary UDP, multicast, two addresses, TTL
        o.b(r.in(0, 1));
        for (int i = 0; i < 9; ++i)
            o.b(r.byte());
        o.b(r.byte()); // alert phrases
        o.b(r.byte());
        // Time server.
        o.b(autoCorrect ? 1 : 0);
        // Server kind 3 takes fixed values, 0 here and 13 in both two-byte fields below; the other
        // kinds vary them.
        o.b(tsKind == 3 ? 0 : r.in(0, 1));
        for (int i = 0; i < 4; ++i)
            o.b(r.byte());
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < 4; ++i)
                o.b(r.byte());
            o.be16(tsKind == 3 ? 13 : r.in(0, 65535));
        }
        // Card states follow the card set.
        const clsCards& cards = CardCatalog();
        const QString none = cards.GetLetterFromType(kCardNone);
        int bits[3] = {0, 0, 0};
        auto mark = [&](int slot) {
            // Slots count from 1, letters from 0. Slots 1-8 fall in bits[0], 9-16 in bits[1] and
            // 17-24 in bits[2]; slot 21, for example, gives 20 / 8 = 2 and 20 % 8 = 4, so bit 0x10
            // of bits[2].
            if (letters[std::size_t(slot - 1)] != none)
                bits[(slot - 1) / 8] |= 1 << ((slot - 1) % 8);
        };
        for (int slot = 1; slot <= SysNumStnCardsUsed(4); ++slot)
            mark(slot);
        for (int slot = 21; slot < 21 + SysNumModulesUsed(4); ++slot)
            mark(slot);
        o.b(1);
        // The group with the highest slots is written first.
        o.b(bits[2]);
        o.b(bits[1]);
        o.b(bits[0]);
        o.b(r.in(0, 1)); // secondary SMDR
        for (int i = 0; i < 4; ++i)
            o.b(r.byte());
        // The later format only appends here, so the fields before it keep their places in both
        // formats.
        if (ext)
            for (int i = 0; i < 24; ++i) // CPU input data
                o.b(r.byte());
        return o.data();
    }

    // Always 1009 bytes: the leading byte, 24 records of 32 bytes and 240 bytes at the end.
    QByteArray boardFile()
    {
        Out o;
        o.b(1);
        for (int p = 0; p < 24; ++p) {
            if (r.chance(20))
                o.fill(2, 0xFF);
            else
                o.arch(r.code());
            for (int i = 0; i < 7; ++i)
                o.b(r.byte());
            o.name(r.text(15));
            o.b(r.in(0, 1)); // fault detection
            o.b(0);          // fault status and wiring changed are never written
            o.b(0);
            for (int i = 0; i < 5; ++i)
                o.b(r.byte());
        }
        for (int i = 0; i < (72 + 8) * 3; ++i)
            o.b(r.byte());
        return o.data();
    }

    // The length varies with the number of events: each takes 14 bytes from format 5.0 on and 6
    // before. Two events in the older format give 9 + 2 * 6 + 1 = 22 bytes.
    QByteArray eventFile()
    {
        Out o;
        o.b(ext ? 1 : 0);
        for (int d = 0; d < 8; ++d) {
            if (ext)
                o.be16(r.in(0, 65535));
            else
                o.b(r.byte());
        }
        // Times come out distinct and ascending, because the set sorts by hour, then minute. There
        // may be none at all.
        std::set<std::pair<int, int>> times;
        const int n = r.in(0, 12);
        while (int(times.size()) < n)
            times.insert({r.in(0, 23), r.in(0, 59)});
        for (const auto& [h, m] : times) {
            o.b(h);
            o.b(m);
            int e = r.byte();
            while (resetEvent(e))
                e = r.byte();
            o.b(e);
            o.b(durationFor(e, r.byte()));
            for (int i = 0; i < (ext ? 10 : 2); ++i)
                o.b(r.byte());
        }
        // Adds up over all the event files of the set; GenerateSet reports the sum as eventCount.
        events += n;
        // Ends the list. No event can be mistaken for it, since an event starts with an hour of 0
        // to 23.
        o.b(255);
        return o.data();
    }

    // 105 bytes before format 5.0; from then on 8 * 37 = 296 more, 401 in all.
    QByteArray relayFile()
    {
        Out o;
        o.b(ext ? 1 : 0);
        for (int i = 0; i < 8; ++i) {
            for (int k = 0; k < 9; ++k)
                o.b(r.byte());
            o.be16(r.in(0, 65535));
            o.be16(r.in(0, 65535));
        }
        if (ext)
            for (int i = 0; i < 8 * 37; ++i)
                o.b(r.byte());
        return o.data();
    }

    // A zero byte followed by random ones; size counts the zero, so 1081 means 1080 random bytes.
    QByteArray plainFile(int size)
    {
        Out o;
        o.b(0);
        while (o.size() < size)
            o.b(r.byte());
        return o.data();
    }

    QByteArray specialList()
    {
        Out o;
        o.b(0);
        for (int list = 0; list < 2; ++list) {
            const int n = r.in(0, 18);
            for (int i = 0; i < n; ++i)
                o.arch(r.code());
            // Each list has room for 18 codes. The unused places are filled with 0xFF, so the
            // second list always starts at byte 37.
            o.fill(2 * (18 - n), 0xFF);
        }
        return o.data();
    }

    /// Input card file and its extension: the positions in use are the
    /// graphics I/O cards of the header, in ascending slot after the unused ones.
    void inputFiles(QByteArray& inpt, QByteArray& inpx)
    {
        Out a, x;
        a.b(0);
        x.b(0);
        // Unused positions come first: cards in slots 3 and 9 give 0, 0, 0, 3, 9, the order
        // header() writes too. The subtraction is unsigned and would wrap round with more than
        // five cards, which chooseCards() rules out.
        std::vector<int> positions(std::size_t(5 - gioSlots.size()), 0);
        positions.insert(positions.end(), gioSlots.begin(), gioSlots.end());
        for (int s : positions)
            a.b(s);
        for (int s : positions) {
            for (int i = 0; i < 72; ++i) {
                // An unused position keeps its 72 zeroed entries in both files, so their lengths
                // do not depend on the number of cards.
                if (s == 0) {
                    a.fill(3, 0);
                    x.fill(3, 0);
                    continue;
                }
                a.b(r.byteExcept({32})); // 32 with an unknown input code is cleared on opening
                a.b(r.byte());
                a.b(r.byte());
                for (int k = 0; k < 3; ++k)
                    x.b(r.byte());
            }
        }
        for (int i = 0; i < 5; ++i)
            a.b(r.chance(30) ? 255 : r.in(1, 8));
        inpt = a.data();
        inpx = x.data();
    }

    QByteArray linkFile()
    {
        Out o;
        o.b(0);
        for (int i = 0; i < 5 + 30; ++i)
            o.b(r.byte());
        return o.data();
    }

    QByteArray namesFile()
    {
        Out o;
        o.b(ext ? 2 : 0);
        // 88 names before format 5.0 and 104 from then on, each 15 bytes wide whatever its text.
        const int names = 8 + 8 + 72 + (ext ? 8 + 8 : 0);
        for (int i = 0; i < names; ++i)
            o.name(r.text(15));
        return o.data();
    }

    QByteArray auxFile()
    {
        Out o;
        o.b(0);
        for (int i = 0; i < 3; ++i)
            o.name(r.text(15));
        for (int i = 0; i < 3 * 15 * 3; ++i)
            o.b(r.byte());
        return o.data();
    }

    QByteArray voiceChipFile()
    {
        Out o;
        o.b(1);
        // One phrase for each code from 24 to 127, the same range that durationFor() treats as
        // voice-chip phrases.
        for (int p = 24; p <= 127; ++p) {
            o.name(r.text(15));
            o.be16(r.in(0, 65535));
        }
        return o.data();
    }

    QByteArray dateGroups()
    {
        Out o;
        o.b(0);
        o.b(r.in(1, 12));
        o.be16(r.in(2000, 2040));
        for (int d = 0; d < 366; ++d) {
            const int group = r.chance(60) ? 0 : r.in(1, 366);
            // The top bit is a separate flag. Groups end at 366, far below 0x8000, so the two
            // never mix: group 5 with the flag is 0x8005.
            o.be16((r.chance(10) ? 0x8000 : 0) | group);
        }
        for (int g = 0; g < 366 * 2; ++g)
            o.b(r.byte());
        return o.data();
    }

    QByteArray volumes()
    {
        Out o;
        o.b(0);
        for (int i = 0; i < 130; ++i)
            o.b(r.byte());
        return o.data();
    }

    /// A varied card set that the type can hold: none cards where the
    /// type has no slot, at most five graphics I/O cards.
    void chooseCards()
    {
        const clsCards& cards = CardCatalog();
        const QString none = cards.GetLetterFromType(kCardNone);
        const QString gio = cards.GetLetterFromType(kCardGraphIO);
        std::vector<clsCardInfo> all;
        cards.GetAllCards(all);
        // Draws among the cards that have an index for this kind of slot, and gives none when no
        // card fits or in about 30 of 100 other cases.
        auto pick = [&](int kind) {
            std::vector<QString> fit;
            for (const clsCardInfo& c : all)
                if (c.CardType() != kCardNone && c.IndexFor(kind) >= 0)
                    fit.push_back(c.CardLetter());
            if (fit.empty() || r.chance(30))
                return none;
            return fit[std::size_t(r.in(0, int(fit.size()) - 1))];
        };
        letters.fill(none);
        for (int slot = 1; slot <= SysNumStnCardsUsed(4) && slot <= 15; ++slot) {
            QString l = pick(kCardSlot);
            // A sixth graphics I/O card becomes an empty slot, as the input files and the header
            // have room for five.
            if (l == gio && gioSlots.size() == 5)
                l = none;
            // Going through the slots upwards is what keeps gioSlots ascending. An empty letter
            // means the catalogue has no such card, so nothing is recorded.
            if (!gio.isEmpty() && l == gio)
                gioSlots.push_back(slot);
            letters[std::size_t(slot - 1)] = l;
        }
        // Slots 17 to 20, which the header looks up as kCardLcd, are not drawn and stay none.
        for (int slot = 21; slot < 21 + SysNumModulesUsed(4); ++slot)
            letters[std::size_t(slot - 1)] = pick(kCardModule);
    }

    // The reader finds values by line, so the order and the count of 35 lines matter. Date and
    // time are fixed texts, which keeps the output dependent on seed and format alone. Slot 16 has
    // no line.
    QByteArray header(const QString& systemId, const char* revision)
    {
        const clsCards& cards = CardCatalog();
        QStringList lines;
        lines << systemId << QStringLiteral("01/02/03") << QStringLiteral("04:05:06")
              << (ext ? QStringLiteral("TYSystemExt") : QStringLiteral("TYSystem"));
        for (int slot = 1; slot <= 15; ++slot)
            lines << QString::number(cards.GetIndexFromLetter(letters[std::size_t(slot - 1)], kCardSlot));
        for (int slot = 17; slot <= 20; ++slot)
            lines << QString::number(cards.GetIndexFromLetter(letters[std::size_t(slot - 1)], kCardLcd));
        for (int slot = 21; slot <= 24; ++slot)
            lines << QString::number(cards.GetIndexFromLetter(letters[std::size_t(slot - 1)], kCardModule));
        lines << QStringLiteral("0");
        // Zeros first, then the slots, as in the position list of inputFiles().
        for (std::size_t i = gioSlots.size(); i < 5; ++i)
            lines << QStringLiteral("0");
        for (int s : gioSlots)
            lines << QString::number(s);
        lines << QStringLiteral("Enhanced") << QString::fromLatin1(revision);
        return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    }
};

// Replaces an existing file. A short write counts as a failure too, and error, which may be null,
// then gets the path and the reason.
bool writeFile(const QString& path, const QByteArray& data, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

// Maps a file number to its name: 2 gives qmb_bd01.usr, 16 gives qmb_bd15.usr, 17-24 give the
// letters a to h and 41-48 carry on with i to p. A number without a file, such as 31, gives an
// empty name, so a new entry in GenerateSet needs one here.
QString fileName(int no)
{
    static const char* const kBoards = "qmb_bd%1.usr";
    if (no == 1)
        return QStringLiteral("qmb_admn.usr");
    if (no >= 2 && no <= 16)
        return QString::fromLatin1(kBoards).arg(no - 1, 2, 10, QLatin1Char('0'));
    if (no >= 17 && no <= 24)
        return QStringLiteral("qmb_ev_%1.usr").arg(QChar('a' + no - 17));
    if (no >= 41 && no <= 48)
        return QStringLiteral("qmb_ev_%1.usr").arg(QChar('i' + no - 41));
    switch (no) {
    case 25: return QStringLiteral("qmb_rly.usr");
    case 26: return QStringLiteral("qmb_graf.usr");
    case 27: return QStringLiteral("qmb_sp.usr");
    case 28: return QStringLiteral("qmb_inpt.usr");
    case 29: return QStringLiteral("qmb_lnk.usr");
    case 30: return QStringLiteral("qmb_page.usr");
    case 32: return QStringLiteral("qmb_name.usr");
    case 36: return QStringLiteral("qmb_aux.usr");
    case 37: return QStringLiteral("qmb_vchp.usr");
    case 38: return QStringLiteral("qmb_inpx.usr");
    case 39: return QStringLiteral("cbinmaps.usr");
    case 40: return QStringLiteral("schedday.usr");
    case 49: return QStringLiteral("qmb_vols.usr");
    default: return QString();
    }
}

} // namespace

// Built on the first call and kept until the program ends, so the reference may be held. The last
// text of each entry becomes the closing line of the header.
const std::vector<SetFormat>& ToolSetFormats()
{
    static const std::vector<SetFormat> formats{
        {"v401", 4.01f, "(4.01)"}, {"v500", 5.0f, "(5.00)"}, {"v508", 5.08f, "(5.08)"}};
    return formats;
}

bool GenerateSet(const QString& folder, const SetFormat& format, std::uint32_t seed, GeneratedSet* info,
                 QString* error)
{
    // Has to succeed before anything is drawn, because chooseCards(), systemFile() and header()
    // all ask this shared catalogue.
    if (!CardCatalog().InitSystemCards(4)) {
        if (error)
            *error = QStringLiteral("card catalogue of type 4");
        return false;
    }
    Gen g{Rng(seed), format.version, format.version >= kVer5_0, {}, {}, {}, 0};
    // Works on the shared context, not on a copy, so the input names stay set for this format
    // after the call.
    SetInputNames(4, format.version);
    const auto& names = Ctx().config.InputNames;
    for (int i = 0; i < int(names.size()); ++i)
        if (!names[std::size_t(i)].isEmpty())
            g.validInputTypes.insert(i);
    // Without an entry, systemFile() would ask for a number between 0 and -1, which the
    // distribution does not allow.
    if (g.validInputTypes.empty())
        g.validInputTypes.insert(255);
    g.chooseCards();

    std::map<int, QByteArray> files;
    QString systemId;
    files[1] = g.systemFile(systemId);
    for (int no = 2; no <= 16; ++no)
        files[no] = g.boardFile();
    for (int no = 17; no <= 24; ++no)
        files[no] = g.eventFile();
    files[25] = g.relayFile();
    files[26] = g.plainFile(1081);
    files[27] = g.specialList();
    // Both references stay good although the second may insert an entry: a std::map does not move
    // its elements.
    g.inputFiles(files[28], files[38]);
    files[29] = g.linkFile();
    files[30] = g.plainFile(73);
    files[32] = g.namesFile();
    files[36] = g.auxFile();
    files[37] = g.voiceChipFile();
    files[39] = g.plainFile(1081);
    // These ten files belong to format 5.0 and later; an older set is written without them.
    if (g.ext) {
        files[40] = g.dateGroups();
        for (int no = 41; no <= 48; ++no)
            files[no] = g.eventFile();
        files[49] = g.volumes();
    }

    const QDir dir(folder);
    // The folder must exist already, as opening a file does not create it. A failure stops at once
    // and leaves the files written so far.
    for (const auto& [no, data] : files)
        if (!writeFile(dir.filePath(fileName(no)), data, error))
            return false;
    if (!writeFile(dir.filePath(QStringLiteral("QMB_FILE.DAT")), g.header(systemId, format.revision), error))
        return false;
    // Filled only when every file was written; on failure the caller's info is left as it was.
    if (info) {
        info->slotLetters = g.letters;
        info->systemId = systemId;
        info->eventCount = g.events;
        info->graphicsIOCards = int(g.gioSlots.size());
    }
    return true;
}

// Returns file contents by name, for comparing two folders. A file that cannot be opened is left
// out and so looks like a missing one.
std::map<QString, QByteArray> ReadSetFolder(const QString& folder)
{
    std::map<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = f.readAll();
        if (name.compare(QStringLiteral("QMB_FILE.DAT"), Qt::CaseInsensitive) == 0) {
            // The second and third lines of the header hold date and time, which differ from one
            // saving to the next. Each becomes "-" so that they compare equal, while the carriage
            // return is kept so that a change of line ends still shows: "01/02/03\r" turns into
            // "-\r".
            QList<QByteArray> lines = data.split('\n');
            for (int i : {1, 2})
                if (i < lines.size())
                    lines[i] = lines[i].endsWith('\r') ? QByteArray("-\r") : QByteArray("-");
            data = lines.join('\n');
        }
        out[name] = data;
    }
    return out;
}

} // namespace qmb::test
