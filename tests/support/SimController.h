#pragma once
// A simulated controller for the link tests and for trying the tool by hand.
// It speaks the command protocol (echo, reply lines, prompt bytes), the login
// rules, the command set, the block transfer in both directions, and a Hayes
// modem in front of its serial side, with switches that inject faults. It is
// driven by events of the thread it lives in, so the tool's waits (which let
// events run) keep it going; it never starts a thread. It listens on loopback
// unless told otherwise, and can pace its bytes like a serial line.
#include "link/SerialDevice.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QSocketNotifier;

namespace qmb::test {

/// How a refused login is answered.
enum class RefusedLogin {
    Question,        ///< echo, then "?" (no CR, no prompt)
    LoggedOutPrompt, ///< echo, then ">"
    NoEcho,          ///< nothing at all
};

/// Faults on the answer to one command text.
struct CommandFault {
    bool dropEcho = false;
    int echoDelayMs = 0;
    int promptDelayMs = 0;
    bool strayLineBefore = false;   ///< an unrelated line before the echo
    QByteArray wrongPrompt{};       ///< sent instead of the right prompt
    bool dropPrompt = false;
    int lineLengthDelta = 0;        ///< each reply line one character short (-1) or long (+1)
    bool bareRevision = false;      ///< "06" answers the revision without its R
    bool answerQuestion = false;    ///< echo, then "?"
    bool closeSocketAfter = false;  ///< close the TCP session after the answer
    /// The command is damaged on its way in: logged as received, but
    /// neither answered nor carried out.
    bool lostOnTheWay = false;
    bool always = false;            ///< else the fault fires once
};

/// Faults of the block transfer. Block sets fire once per block number.
struct BlockFaults {
    // The simulator receives ("04nn").
    int nakFirstPackets = 0;   ///< refuse the first k packets however good
    bool nakFirstEot = false;
    /// The NAK of the first EOT (nakFirstEot) reaches the tool as ACK: the
    /// tool takes the file as ended while the controller waits for the EOT.
    bool firstEotNakReadAsAck = false;
    bool neverStartNak = false;
    bool ackBeforeNak = false; ///< an ACK where the start NAK belongs
    QSet<int> loseAck;         ///< judge block k good but send no ACK
    // The simulator sends ("03nn").
    QSet<int> corruptChecksum;
    QSet<int> corruptComplement;
    QSet<int> wrongNumber;     ///< block k goes out numbered k + 5
    QSet<int> numberPlusOne;   ///< block k goes out numbered k + 1
    QSet<int> repeatAfterAck;  ///< after block k's ACK, send block k again (its ACK "was lost")
    int stopAfterBlock = -1;   ///< go quiet after block k's ACK
};

/// One fault on the line at a chosen byte of a block transfer; it fires once.
struct LineFault {
    /// PreviousNumber: at a packet's number byte, the number and the
    /// complement after it read as the block before's (a false repeat).
    /// NakReadAsAck: the byte gets bit flipped, so the receiver refuses its
    /// packet, and the receiver's NAK of it reaches the sender as ACK.
    /// FlipBitSumKept flips the bit and mends the packet's checksum to match,
    /// as a fault no block check can see. StrayEndOfFile (tool to controller
    /// only) loses the byte while a lone EOT reaches the tool in its place,
    /// as a burst of noise on both wires would.
    enum class Kind { None, Drop, FlipBit, FlipBitSumKept, Stall, Close, StrayEndOfFile, PreviousNumber, NakReadAsAck };
    Kind kind = Kind::None;
    bool fromController = true; ///< a byte the controller sends, else one it receives
    int fileNo = -1;            ///< only in the transfer of this file number (-1: whichever comes first)
    int at = 0;                 ///< offset of the byte among that transfer's bytes in that direction
    int bit = 0;                ///< FlipBit, FlipBitSumKept: the bit flipped (0 = lowest)
    int stallMs = 0;            ///< Stall: the byte and every one after it are that much late
    /// In how many transfers of the file it fires, once in each (a file
    /// sent again meets it again).
    int transfers = 1;
};

/// Hayes dial outcomes: a result text, or "" for silence.
struct ModemScript {
    QString defaultOutcome = QStringLiteral("CONNECT 9600");
    QMap<QString, QString> outcomes; ///< phone number -> result text
    int dialDelayMs = 50;
    bool silentSetup = false;        ///< answers nothing in command state
    /// Command lines (as received, upper case, e.g. "AT&W") answered "ERROR"
    /// instead of "OK": the count of times, or -1 for always.
    QMap<QString, int> errors;
};

struct SimConfig {
    int systemType = 4;
    QString systemID = QStringLiteral("SIM00001");
    QString revision = QStringLiteral("R5.08");
    QString description = QStringLiteral("01/01/2010");
    QStringList cardLines{QStringLiteral("AA------"), QStringLiteral("--------"), QStringLiteral("----DC--")};
    QString password;                                       ///< compared after F-padding to 8
    QStringList loginCodes{QStringLiteral("55"), QStringLiteral("54")};
    RefusedLogin refusedLogin = RefusedLogin::Question;
    bool unknownWithCrAndPrompt = false;                    ///< "?" CR + prompt instead of a bare "?"
    bool crLfLineEnds = false;                              ///< lines end in CR LF, not CR alone
    QString clock = QStringLiteral("2010110120000");        ///< WMMDDYYhhmmss
    QStringList messages;
    bool hasMusicCommands = true;
    std::array<int, 3> music{0, 0, 0};
    bool answer42WithQuestion = false;
    int latencyMs = 0;            ///< before every answer
    int idleLogoutMs = 60000;     ///< after "42": silence that logs the tool out
    int rebootMs = 3000;
    bool closeSocketOnReboot = true;
    int commitDelayMs = 0;        ///< before the prompt of "23"
    int nakDelayMs = 300;
    int nakRepeatMs = 1000;
    int nakRepeatMax = 10;
    int packetTimeoutMs = 3000;
    int senderNakWaitMs = 10000;
    int senderAckWaitMs = 3000;
    int senderMaxTries = 10;
    bool repeatEndOnNak = true;   ///< as sender, a NAK of the EOT gets the EOT again
    bool missingFileAnswersQuestion = false;
    bool promptAfterTransfer = false;
    QString audioReply = QStringLiteral("000001000200");
    /// Replies to the next "60" commands in turn, before audioReply is used.
    QStringList audioReplies;
    QString firmwareReply = QStringLiteral("0000");
    bool modem = false;           ///< a Hayes modem sits in front of the serial side
    ModemScript modemScript;
    /// Speed of the line in bits per second (10 bits a byte); 0 for none.
    /// Bytes then leave, and received bytes are acted on, no faster than
    /// such a line would carry them.
    int lineRate = 0;
    /// Drop the login right after this file number was received ("04nn"
    /// and its end of file), as an idle time-out would; -1 for never.
    int logoutAfterFile = -1;
    /// The folder the sets sent to this controller come from: at each
    /// commit ("23") it takes the cards that folder's header names as its
    /// own, so a set sent and received back keeps its cards ("" for never).
    QString cardsFolder;
    /// The root folder of a type-5 controller's FTP service: its "03nn" puts
    /// file n into the root's "tmp" folder for the tool to fetch, and its
    /// "04nn" takes the file the tool put there, with no block transfer
    /// ("" for none).
    QString ftpRoot;
    /// The file numbers that go by FTP with ftpRoot given (none: every one);
    /// the others keep the block transfer.
    QSet<int> ftpFileNumbers;
    /// With ftpRoot, the controller keeps its recorded announcements in the
    /// root's "mnt/audio" folder as a type-5 controller does: "601" stores
    /// the announcement put into "tmp" and enters it, its size and its
    /// description in the lists racFileNames, racFileSizes and racFileDescs
    /// (file 51), "610" removes one, the "60" answers count the recording
    /// time left of announcementSeconds, and a commit ("23") makes the
    /// descriptions "0451" took the list's. Else "60" answers audioReply.
    bool keepsAnnouncements = false;
    int announcementSeconds = 600;

    /// The same with the controller's pauses multiplied by factor (at least
    /// 1 ms each), to go with the tool's timings scaled alike; its waits for
    /// the tool's answers stay whole.
    SimConfig scaled(double factor) const;
};

/// One received command line.
struct SimLogEntry {
    QString line;
    qint64 atMs = 0;
    bool loggedIn = false;
};

class SimController : public QObject {
public:
    explicit SimController(SimConfig config = {}, QObject* parent = nullptr);
    ~SimController() override;

    SimConfig config;
    BlockFaults blockFaults;

    // ---- transports ----
    /// Listens on address, 127.0.0.1 unless given (port 0: any free port);
    /// answers the bound port, 0 on failure.
    quint16 listenTcp(quint16 port = 0, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    /// Why the last listenTcp answered 0.
    QAbstractSocket::SocketError tcpListenError() const;
    quint16 tcpPort() const;
    bool refuseConnections = false;   ///< accept and close at once
    bool allowSecondClient = false;   ///< else a second client is closed at once
    /// Closes the TCP session now.
    void closeClient();
    /// Ends the link for good: refuses every new connection, closes the TCP
    /// session and lets pending events run, so the tool sees the close.
    void dropLink();
    /// True while a TCP client is connected (the controller has not yet
    /// noticed a session the tool closed).
    bool clientConnected() const;
    /// Opens a pseudo-terminal; answers the path the tool opens, "" on failure.
    QString openPty();
    /// An in-memory serial port wired to this controller.
    std::unique_ptr<ISerialPortDevice> makeSerialDevice();

    // ---- faults and actions ----
    /// A fault on one byte of a transfer (Close: the TCP session is closed,
    /// a serial line goes dead for good).
    LineFault lineFault;
    bool lineFaultFired = false;
    int lineFaultFirings = 0;       ///< transfers the line fault fired in
    bool lineDead = false;          ///< nothing goes out or comes in any more
    /// Fault for the answer to this exact command text.
    void setFault(const QString& command, CommandFault fault);
    void clearFaults();
    /// Reply lines sent instead of the profile's for that exact command
    /// (logged in only); an entry with no lines answers echo and prompt.
    QMap<QString, QStringList> replyLines;
    /// Log the tool out now (as an idle time-out would).
    void logOut();
    /// Gives a block transfer in progress up now, as the controller does
    /// once its waits for the tool run out, and goes back to commands.
    void giveUpTransfer();
    /// Sends n unsolicited bytes.
    void flood(int n, char byte = 'x');

    // ---- file store ----
    std::map<int, QByteArray> liveFiles;
    std::map<int, QByteArray> committedFiles;
    std::map<int, QByteArray> defaultFiles;  ///< restored by "0203"
    /// Fills the store with every file the profile uses: each as long as
    /// its format makes it for the profile's revision, with its version
    /// byte, the rest deterministic content (event files end in their end
    /// marker).
    void generateFiles();
    /// Loads the store from a file-set folder, and takes the cards its
    /// header names as the controller's own (the card lines of "05"); a
    /// folder without a readable header leaves the cards as they were.
    int loadFiles(const QString& folder);
    /// The three card lines of "05" for the cards a set's header names; none
    /// when the folder has no readable header.
    static QStringList cardLinesOfSet(const QString& folder);
    /// Puts two recorded announcements (130 "Welcome", 131 "Closing bell",
    /// a tone each) with their lists into the FTP root's "mnt/audio" folder
    /// when it holds no list yet.
    void seedAnnouncements();
    /// File numbers the profile's revision uses.
    QList<int> usedFiles() const;
    static QString fileName(int fileNo);

    // ---- what the controller saw ----
    QList<SimLogEntry> log;
    QStringList lines() const;
    int strayBytes = 0;
    int lineFeedsSeen = 0;
    int logins = 0;
    bool saw42 = false;
    bool loggedIn() const { return loggedIn_; }
    bool timeoutEnabled() const { return timeoutEnabled_; }
    bool relaysAutomatic = false;
    bool relaysSet = false;
    bool schedulesCleared = false;
    QList<std::array<int, 3>> musicHistory;
    QStringList formatTargets;
    QStringList historyTargets;
    int duplicateBlocks = 0;
    int packetsRefused = 0;
    int eotsReceived = 0;
    int eotsSent = 0;               ///< repeats included
    int naksReceived = 0;
    int startNaksSent = 0;          ///< as receiver, the ready NAKs before the first block, repeats included
    QList<int> blocksSent;          ///< block numbers as sent, repeats included
    QByteArray lastReceivedFile;
    int lastReceivedFileNo = -1;
    bool transferActive() const { return mode_ == Mode::Receiving || mode_ == Mode::Sending; }
    /// True from a reboot command until the controller answers again.
    bool rebooting() const { return mode_ == Mode::Silent; }
    bool modemOnline() const { return modemOnline_; }
    QStringList modemCommands;      ///< AT lines seen in command state (trimmed, upper case)
    QStringList dialStrings;        ///< what followed "ATDT" or "ATX1D", exactly as received
    QByteArray modemReceived;       ///< every byte the modem got in command state
    int tcpConnections = 0;

    /// Called by front ends with the bytes they received.
    void feed(const QByteArray& bytes, int source);

private:
    enum class Mode { Command, Receiving, Sending, Silent };
    enum Source { kTcp = 1, kPty = 2, kMemory = 3 };

    struct OutItem {
        qint64 dueNs = 0;
        QByteArray bytes;
        std::function<void()> call;
    };
    struct InByte {
        qint64 dueNs = 0;
        char byte = 0;
        int source = 0;
    };

    void dispatch(char b, int source);
    void pumpIn();
    qint64 byteNs() const;
    qint64 nowNs() const { return clock_.nsecsElapsed(); }
    void onByte(char b);
    void handleLine(const QString& line);
    void answer(const QString& line, bool echo, const QList<QByteArray>& replyLines, const QByteArray& prompt,
                int promptDelay, const CommandFault& fault, std::function<void()> after = {},
                std::function<void()> before = {});
    CommandFault takeFault(const QString& line);
    bool answerReplyLines(const QString& line, const CommandFault& fault);
    void out(const QByteArray& bytes, int delayMs = 0);
    void queueOut(const QByteArray& bytes, int delayMs);
    bool lineFaultArmed(bool fromController) const;
    /// Applies the line fault to bytes going out; true when it queued them.
    bool lineFaultOut(const QByteArray& bytes, int delayMs);
    /// Applies the line fault to a byte coming in; true when it took the byte.
    bool lineFaultIn(char& b);
    void endLine();
    void outCall(std::function<void()> call, int delayMs = 0);
    void pumpOut();
    void writeSink(const QByteArray& bytes);
    QByteArray prompt() const;
    double revisionNumber() const;
    void restartIdle();
    void reboot(bool defaults);

    // recorded announcements (keepsAnnouncements)
    QString audioFolder() const;
    struct AnnouncementLists {
        QByteArray names, sizes, descs;
    };
    AnnouncementLists readLists() const;
    void writeLists(const AnnouncementLists& l);
    long secondsLeft() const;
    /// The answer line of a "60" or "610" command, "" when it is not one the store takes.
    QString announcementCommand(const QString& line);

    // block transfer
    void startReceiving(int fileNo);
    void receiveByte(char b);
    void judgePacket();
    void startSending(int fileNo);
    void sendByte(char b);
    void sendBlock();
    void sendEot();
    void backToCommand();

    // modem
    void modemByte(char b);
    void modemCommand(const QString& line);
    void modemResult(const QString& text);

    // transports
    void onNewConnection();

    std::map<QString, CommandFault> faults_;
    bool loggedIn_ = false;
    bool timeoutEnabled_ = false;
    Mode mode_ = Mode::Command;
    QByteArray lineBuf_;
    QElapsedTimer clock_;
    std::deque<OutItem> outQueue_;
    qint64 lastDueNs_ = 0;
    qint64 txFreeNs_ = 0; ///< when the paced line has sent its last byte
    QTimer outTimer_;
    std::deque<InByte> inQueue_;
    qint64 rxFreeNs_ = 0; ///< when the paced line has carried the last byte in
    QTimer inTimer_;
    QTimer idleTimer_;
    int sink_ = 0;

    // line fault state
    qint64 lineOut_ = 0;
    qint64 lineIn_ = 0;
    bool holding_ = false;
    QByteArray held_;
    bool raiseNextIn_ = false; ///< the next byte in is a complement to raise by one
    bool nakOutToAck_ = false; ///< the next NAK the controller sends reads as ACK
    bool nakInToAck_ = false;  ///< the next NAK the controller receives reads as ACK
    bool firedThisTransfer_ = false; ///< the line fault fired in the transfer under way
    qint64 sumFixAt_ = -1; ///< received byte whose value gets sumFix_ added (a mended checksum)
    int sumFix_ = 0;

    // transfer state
    int xferFile_ = 0;
    int expected_ = 1;
    QByteArray packet_;
    QByteArray received_;
    QTimer nakTimer_;
    int naksSent_ = 0;
    bool gotSoh_ = false;
    QTimer packetTimer_;
    QTimer giveUpTimer_;
    QByteArray sendData_;
    int sendBlock_ = 0;
    int sendBlocks_ = 0;
    int sendTries_ = 0;
    bool waitingStartNak_ = false;
    bool eotPhase_ = false;
    QTimer ackTimer_;

    // modem
    bool modemOnline_ = false;
    QByteArray modemLine_;
    int pluses_ = 0;

    // transports
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> client_;
    int ptyMaster_ = -1;
    int ptySlave_ = -1;
    QSocketNotifier* ptyNotifier_ = nullptr;
    QByteArray* memoryRx_ = nullptr;
    std::shared_ptr<QByteArray> memoryBuffer_;
    friend class MemorySerialDevice;
};

/// Writes a type-5 controller's three announcement lists (names, sizes,
/// descriptions) into the FTP root's mnt/audio/, and makes its tmp/: each
/// phrase listed with 8000 bytes of audio and its description (none when
/// empty). False when a folder or list could not be written.
bool WriteAnnouncementLists(const QString& ftpRoot, const QList<std::pair<int, QByteArray>>& phrases);

} // namespace qmb::test
