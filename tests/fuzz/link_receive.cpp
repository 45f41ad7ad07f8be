// The receive side of the controller link: whatever a controller sends back
// to a file receive and to the commands that read its answers. Each write of
// the program (a command, an ACK, a NAK) lets the port deliver the next
// answer of the input.
//
// Input: [what to ask] then answers, each [length, 2 bytes] [bytes]
#include "FuzzSupport.h"

#include "core/State.h"
#include "link/LinkTimings.h"
#include "link/SerialDevice.h"
#include "link/SystemData.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include <QDir>
#include <QFile>

#include <array>
#include <functional>

using namespace qmb;
using namespace qmb::fuzz;
using namespace qmb::modQMBCommands;
using namespace qmb::modQMBFileXFer;

namespace
{

/// A port that delivers the controller's next answer whenever something is written.
class FeedPort : public ISerialPortDevice
{
  public:
    bool open(const QString&, const SerialSettings&, int) override { return open_ = true; }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    bool setBaudRate(int) override { return true; }
    qint64 bytesAvailable() override { return available_.size(); }
    // Hands over the delivered bytes and empties the buffer in one step, so no byte is read twice.
    QByteArray readAll() override { return std::exchange(available_, QByteArray()); }
    // What is written is ignored; each write releases one answer, appended after any bytes still
    // unread. The ready handler runs inside this call, before the writer gets its result. Once the
    // answers run out, writes still succeed but nothing more arrives, and the caller's own waits
    // must end the exchange.
    qint64 write(const QByteArray& data) override
    {
        if (!answers_.isEmpty()) {
            available_ += answers_.takeFirst();
            if (ready_)
                ready_();
        }
        return data.size();
    }
    // Purging drops only what was already delivered. Answers still queued stay for later writes.
    void purge() override { available_.clear(); }
    void purgeInput() override { available_.clear(); }
    void setReadyReadHandler(std::function<void()> handler) override { ready_ = std::move(handler); }
    bool setDataTerminalReady(bool) override { return true; }

    // Cuts the input into answers, replacing what the last input left. Each round takes one part
    // off the front and moves on by its two length bytes and its size, so a 3-byte answer advances
    // 5. An empty answer still advances 2, so the loop ends on any input.
    void Feed(const QByteArray& input)
    {
        answers_.clear();
        available_.clear();
        for (qsizetype at = 0; at < input.size();) {
            const QList<QByteArray> parts = SplitParts(input.mid(at), 2);
            answers_.push_back(parts[0]);
            at += 2 + parts[0].size();
        }
    }

  private:
    bool open_ = false;
    QList<QByteArray> answers_;
    QByteArray available_;
    std::function<void()> ready_;
};

// Borrowed pointer: the factory in SetUpLink gives ownership to the link, so this is good only
// while the link keeps that device.
FeedPort* port = nullptr;

void SetUpLink()
{
    // Set-up runs once per process; a second pass would scale the already shortened timings again.
    if (port)
        return;
    modWinCom::Instantiate();
    // The factory must be in place before Init, which is expected to create the device through it;
    // the check on port below confirms that it did.
    SerialLink().SetDeviceFactory([] {
        auto p = std::make_unique<FeedPort>();
        port = p.get();
        return p;
    });
    // Shortened waits keep inputs with missing answers from stalling the run.
    Timings() = Timings().scaled(0.001);
    Ctx().link.LinkType = 1;
    if (!SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 0) || !port)
        Finding(QStringLiteral("cannot open the fed port"));
    SerialLink().SetPolling(true);
    SetBlockTransferNames([](int n) { return QStringLiteral("f%1.usr").arg(n); },
                          [](int n) { return QStringLiteral("f%1.tmp").arg(n); });
}

/// Answers in the input's form.
QByteArray Answers(const QList<QByteArray>& answers)
{
    // JoinParts writes a length before each part but the last, so the empty second part is there
    // to give the answer its length prefix.
    QByteArray out;
    for (const QByteArray& a : answers)
        out += JoinParts({a, QByteArray()});
    return out;
}

// Builds one block: SOH, the number, its complement, the data cut or zero-filled to kBlockSize,
// and the byte sum modulo 256. Block 5 carries 5 and 250; data bytes 200 and 100 with zeros after
// them sum to 300, giving a checksum of 44.
QByteArray Block(int k, QByteArray data)
{
    data = data.leftJustified(kBlockSize, '\0', true);
    QByteArray b;
    b.append(char(SOH)).append(char(k)).append(char(255 - k)).append(data);
    unsigned sum = 0;
    for (const char c : data)
        sum += std::uint8_t(c);
    return b.append(char(sum % 256));
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    QFile f(QDir(BaseSet(2)).filePath(QStringLiteral("qmb_bd01.usr")));
    f.open(QIODevice::ReadOnly);
    const QByteArray file = f.readAll();
    QList<QByteArray> receive{"0305\r-"};
    // Numbering starts at 1 and stops after five blocks at most. A file of two and a half blocks
    // gives blocks 1 to 3, the last one zero-filled.
    for (int k = 1; (k - 1) * kBlockSize < file.size() && k < 6; ++k)
        receive += Block(k, file.mid((k - 1) * kBlockSize, kBlockSize));
    receive += QByteArray(1, char(EOT));
    WriteSeed(folder, QStringLiteral("receive"), QByteArray(1, 0) + Answers(receive));
    WriteSeed(folder, QStringLiteral("config"),
              QByteArray(1, 1) + Answers({"05\rAA------\r--------\r------DC\r-"}));
    WriteSeed(folder, QStringLiteral("cpuinfo"), QByteArray(1, 2) + Answers({"06\rSYS00001\rR5.08 Controller\r-"}));
    WriteSeed(folder, QStringLiteral("messages"),
              QByteArray(1, 3) + Answers({"16\r2\r-", "180\rFirst\r-", "181\rSecond\r-"}));
    WriteSeed(folder, QStringLiteral("clock"), QByteArray(1, 4) + Answers({"11\r2502251234560\r-"}));
    WriteSeed(folder, QStringLiteral("music"), QByteArray(1, 5) + Answers({"24\r120\r-"}));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    SetUp();
    SetUpLink();
    static const QString folder = FreshFolder() + QLatin1Char('/');
    // The first byte chooses the request and the rest is the script. With a single byte the script
    // is empty and every write goes unanswered.
    port->Feed(Bytes(data + 1, size - 1));
    // The link outlives the input, so bytes still queued from the last one could be taken for an
    // answer to this one.
    ReceiveQueue().ClearArray();
    switch (data[0] % 6) {
    case 0:
        // Each step runs only if the one before succeeded, so a bad answer to the command or a
        // missing prompt ends the case before any block is received.
        if (ProcessQMBCommand(QStringLiteral("0305")) && ValidPrompt() && SignalToReceiveFile())
            Note(ReceiveFile(folder, 5) ? QStringLiteral("received") : QStringLiteral("receive failed"));
        break;
    case 1: {
        std::array<QString, kNumSlots> codes;
        // The bits above the choice pick the second argument: a first byte of 1 passes 2, while 7
        // is also case 1 but passes 3.
        GetConfig(codes, (data[0] / 6) % 2 ? 3 : 2);
        break;
    }
    case 2: {
        QString id, description, revisionText;
        Single revision = 0;
        Note(GetCPUInfo(id, description, revisionText, revision) ? id : QStringLiteral("no identity"));
        break;
    }
    case 3:
        ReadSystemMessages();
        break;
    case 4:
        GetDateTimeString();
        break;
    // Reached only for remainder 5, the "music" seed's choice.
    default: {
        std::array<std::uint8_t, 3> states{};
        GetMusicStates(states);
        break;
    }
    }
    Note(QStringLiteral("last failure: ") + LastLinkFailure());
    return 0;
}
