/*
 * Carries out the controller's text commands over the current link. ProcessQMBCommand empties the
 * receive queue, sends the command with a CR and waits for its echo; the caller then reads the
 * reply lines, if there are any, and last the one-byte prompt. This order matters, because the
 * pieces come out of one queue. EnterCommandMode logs in and ExitCommandMode sends the logout. The
 * cause of the last failure is kept here as text, next to the name of the file transferred last,
 * which helps to explain a missing echo.
 */
#include "link/modQMBCommands.h"

#include "link/ControllerCommands.h"
#include "link/Heartbeat.h"
#include "link/LinkTimings.h"
#include "link/modNetQMBUtility.h"
#include "link/LinkTransport.h"
#include "link/modWinCom.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Utility.h"
#include "core/clsTimer.h"

#include <QStringList>

#include <algorithm>

namespace qmb::modQMBCommands {

namespace {

constexpr std::uint8_t kCR = 13;

// Holds the one cause shared by the functions below: a later failure overwrites it and an echoed
// command clears it.
QString& lastFailure()
{
    static QString s;
    return s;
}

// Accepts only the ASCII digits 0 to 9, so digits of other scripts that Unicode also counts as
// digits are refused.
bool AllDigitsNonEmpty(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

/// A reply line without its CR; ok is false when the line did not end with
/// one (it was cut off by silence and cannot be trusted).
QString StripCR(const QString& line, bool& ok)
{
    ok = line.endsWith(QLatin1Char('\r'));
    return ok ? line.left(line.size() - 1) : line;
}

// Returns the line with its CR; without one at the end, the line was cut off by silence.
QString ReadLine()
{
    return modWinCom::GetStringTillChar(kCR);
}

/// MMSS as seconds; false when not 4 digits.
bool MMSS(const QString& s, long& seconds)
{
    if (s.size() != 4 || !AllDigitsNonEmpty(s))
        return false;
    // "0130" gives 1 * 60 + 30 = 90. The last two digits are not limited to 59, so "0175" gives
    // 135.
    seconds = s.left(2).toLong() * 60 + s.mid(2).toLong();
    return true;
}

void fail(const QString& cause)
{
    lastFailure() = cause;
}

/// The file whose transfer ended last, while no command was echoed since.
QString& endedTransfer()
{
    static QString s;
    return s;
}

} // namespace

namespace {

/// Why the echo of a command did not come, as far as the link shows it.
QString NoEchoCause()
{
    // The checks go from the most certain sign to the vaguest, and the first that fits gives the
    // text.
    LinkTransport& link = modWinCom::Current();
    if (!link.isOpen())
        return QStringLiteral("The connection to the controller was closed.");
    // A sender whose end of file was acknowledged goes back to its commands;
    // one that keeps repeating the end, and nothing else, since the last
    // echo never got that acknowledgement.
    const QString seen = link.LinesRead();
    // Byte 4 is ASCII EOT. Three of them and nothing else count 3 of 3 and match; one other byte
    // makes it 3 of 4 and the next check decides.
    const QChar eot(static_cast<char16_t>(4));
    if (!seen.isEmpty() && seen.count(eot) == seen.size())
        return QStringLiteral("The controller did not echo a command: it was still ending the file before, whose "
                              "acknowledgement it did not get.");
    // Right after a file, silence (or a receiver's answers) where the echo
    // belongs is the controller still in that file's transfer: an answer
    // to the end of file damaged on the line, an end held up.
    const auto transferByte = [](QChar c) {
        // The ASCII codes SOH, EOT, ACK and NAK, which control a block transfer.
        return c.unicode() == 1 || c.unicode() == 4 || c.unicode() == 6 || c.unicode() == 21;
    };
    // all_of is true for an empty text, so plain silence after a file also ends up here.
    if (!endedTransfer().isEmpty() && std::all_of(seen.begin(), seen.end(), transferByte))
        return QStringLiteral("The controller did not echo a command: it was still in the transfer of %1, the file "
                              "before.")
            .arg(endedTransfer());
    return QStringLiteral("The controller did not echo a command.");
}

} // namespace

QString LastLinkFailure()
{
    return lastFailure();
}

void SetLastLinkFailure(const QString& cause)
{
    lastFailure() = cause;
}

// Keeps the name until the next echoed command clears it, so only a missing echo right after a
// file is blamed on that file.
void NoteTransferEnded(const QString& name)
{
    endedTransfer() = name;
}

// True means only that the echo came back; reply and prompt are still to be read from the queue.
// On false the cause is set for LastLinkFailure.
bool ProcessQMBCommand(const QString& command)
{
    bool echoed = false;
    Attempt({"modQMBCommands", "ProcessQMBCommand"}, [&] {
        Heartbeat().ResetHeartbeat();
        for (const QChar c : command) {
            // A CR inside the text would end the command early and start a second one, so control
            // characters are refused before anything is sent.
            if (c.unicode() < 0x20 || !InCp1252(c)) {
                fail(QStringLiteral("A command holding a control character was not sent."));
                throw std::runtime_error("command text with a control character refused");
            }
        }
        // The new password travels in the command text: never let it reach a log.
        if (command.startsWith(Cmd::ChangePasswordCommand) && command.size() > Cmd::ChangePasswordCommand.size())
            RegisterSecret(command);
        // Leftovers of an earlier reply would otherwise be read as part of the echo.
        ReceiveQueue().ClearArray();
        modWinCom::PutString(command + QLatin1Char('\r'));
        DoEvents();
        // The CR belongs to the expected echo, so the reply line after it starts clean.
        echoed = modWinCom::GetString(command + QLatin1Char('\r'));
        if (!echoed) {
            fail(NoEchoCause());
        } else {
            lastFailure().clear();
            endedTransfer().clear();
            // What came in place of the echoes is judged anew after each one.
            modWinCom::Current().ClearLinesRead();
        }
    });
    return echoed;
}

// Takes exactly one byte and leaves the rest in the queue. Empty text means that none came within
// charWaitMs.
QString GetPrompt()
{
    QString prompt;
    Attempt({"modQMBCommands", "GetPrompt"}, [&] {
        clsTimer t;
        t.StartTimer();
        std::int64_t last = 0;
        for (;;) {
            DoEvents();
            if (ReceiveQueue().Size() >= 1) {
                prompt = BytesToText(QByteArray(1, static_cast<char>(ReceiveQueue().Deq())));
                return;
            }
            // last comes from the pass before, so the queue is looked at once more after the limit
            // has passed, and a byte that arrived meanwhile still wins.
            if (last > Timings().charWaitMs) {
                t.StopTimer();
                fail(QStringLiteral("The controller did not send its prompt."));
                return;
            }
            LinkIdle(Timings().passMs);
            last = t.Elapsed();
        }
    });
    return prompt;
}

// Accepts the command-mode prompt "-" as well as the logged-out prompt ">", so true does not prove
// that the login still holds.
bool ValidPrompt()
{
    const QString p = GetPrompt();
    const bool ok = p == QLatin1String("-") || p == QLatin1String(">");
    // With no prompt at all, GetPrompt has already set the cause, which must not be overwritten.
    if (!ok && !p.isEmpty())
        fail(QStringLiteral("The controller answered with an unexpected prompt."));
    return ok;
}

// Checks that the controller echoes and prompts before a real command follows. Without the echo,
// the prompt is not waited for.
bool SendBlankCommand()
{
    return ProcessQMBCommand(Cmd::BlankCommand) && ValidPrompt();
}

// Tries the login codes of the configured system type one after another until one brings the "-"
// prompt, and then records that type as the connected level.
bool EnterCommandMode(const QString& password)
{
    bool ok = false;
    Attempt({"modQMBCommands", "EnterCommandMode"}, [&] {
        const int type = Ctx().build.ToolSysType;
        QStringList codes;
        // The order is the order of the attempts: type 3 sends "37" with the password first and
        // "22" only if that fails.
        switch (type) {
        case 1: codes = {QStringLiteral("20")}; break;
        case 3: codes = {QStringLiteral("37"), QStringLiteral("22")}; break;
        case 4: codes = {QStringLiteral("55"), QStringLiteral("54")}; break;
        case 5: codes = {QStringLiteral("59")}; break;
        case 6: codes = {QStringLiteral("63")}; break;
        default: break;
        }
        // The login text is the field that carries the password. The password
        // on its own is masked only where it stands alone and only when it is
        // long enough not to be mistaken for an unrelated number: a password
        // "0" must leave "Connect Comport = 0" as it is.
        if (password.size() >= 4)
            RegisterSecret(password);
        // What came instead of the command-mode prompt tells the cause: a
        // refusal ("?" or the logged-out prompt), or something else seen,
        // which says the password was never judged.
        bool refused = false;
        QString seen;
        for (const QString& code : codes) {
            if (!password.isEmpty())
                RegisterSecret(code + password);
            // A missing echo does not end the login, as the next code may still work. It is noted
            // only if nothing was seen before.
            if (!ProcessQMBCommand(code + password)) {
                if (seen.isEmpty())
                    seen = QStringLiteral("The controller did not echo the login.");
                continue;
            }
            // Only the command-mode prompt means the login was taken: a
            // controller that stays logged out answers ">" to anything.
            const QString prompt = GetPrompt();
            if (prompt == QLatin1String("-")) {
                Ctx().link.ConnectedSystemLevel = type;
                ok = true;
                // Causes left by codes that failed earlier no longer apply.
                lastFailure().clear();
                return;
            }
            if (prompt == QLatin1String(">") || prompt == QLatin1String("?"))
                refused = true;
            else if (prompt.isEmpty())
                seen = QStringLiteral("The controller sent no prompt after the login.");
            else if (prompt == QLatin1String("\n"))
                seen = QStringLiteral("The controller ends its lines with CR LF: a line feed came where the prompt "
                                      "after the login belongs.");
            else
                seen = QStringLiteral("The controller answered the login with the byte %1 where its prompt belongs.")
                           .arg(static_cast<int>(prompt.at(0).unicode()));
        }
        // A refusal by any code outweighs whatever else was seen, since it shows that the
        // controller did judge a login.
        fail(refused || seen.isEmpty() ? QStringLiteral("The controller refused the password.") : seen);
    });
    return ok;
}

void ExitCommandMode()
{
    Attempt({"modQMBCommands", "ExitCommandMode"}, [&] {
        // On a network link that is already down, the logout would only wait in vain for an echo.
        if (Ctx().link.LinkType == 3 && NetworkLink().GetState() != clsWinsock::kStateConnected)
            return;
        ProcessQMBCommand(Cmd::LogoutCommand);
        // The logout's result is not used; whatever follows its echo is dropped so that it cannot
        // be mixed up with later input.
        ReceiveQueue().ClearArray();
    });
}

bool EnableCPUTimeout()
{
    bool ok = false;
    Attempt({"modQMBCommands", "EnableCPUTimeout"}, [&] {
        // Makes up to three attempts and stops at the first one with both echo and prompt.
        for (int i = 0; i < 3 && !ok; ++i)
            ok = ProcessQMBCommand(Cmd::EnableTimeoutCommand) && ValidPrompt();
        ReceiveQueue().ClearArray();
    });
    return ok;
}

// Fills 24 slots from three lines of eight codes, each code width characters wide. The result is
// all or nothing: one bad line leaves every code empty.
bool GetConfig(std::array<QString, kNumSlots>& codes, int width)
{
    bool ok = false;
    Attempt({"modQMBCommands", "GetConfig"}, [&] {
        for (auto& c : codes)
            c.clear();
        if (width < 1)
            return;
        const int len = 8 * width;
        if (!ProcessQMBCommand(Cmd::GetConfigCommand))
            return;
        ok = true;
        for (int line = 0; line < 3 && ok; ++line) {
            const QString s = ReadLine();
            // The length must fit exactly, CR included: with width 2 that is 16 + 1 = 17
            // characters. A shorter or longer line would shift the codes into wrong slots.
            if (s.size() != len + 1 || !s.endsWith(QLatin1Char('\r'))) {
                ok = false;
                fail(QStringLiteral("The controller's card list could not be read."));
                break;
            }
            for (int j = 0; j < 8; ++j)
                codes[static_cast<std::size_t>(line * 8 + j)] = s.mid(j * width, width);
        }
        // The prompt after the list is not judged, only removed.
        ReceiveQueue().ClearArray();
    });
    if (!ok)
        for (auto& c : codes)
            c.clear();
    return ok;
}

// Reads two lines, the system ID and then the revision and description parted by the first blank.
// The output parameters are written only after all checks have passed, so a failure leaves them as
// they were.
bool GetCPUInfo(QString& systemID, QString& description, QString& revisionText, Single& revision)
{
    bool ok = false;
    Attempt({"modQMBCommands", "GetCPUInfo"}, [&] {
        QString line1, line2;
        bool cr1 = false, cr2 = false;
        if (ProcessQMBCommand(Cmd::GetCPUInfoCommand)) {
            line1 = StripCR(ReadLine(), cr1);
            line2 = StripCR(ReadLine(), cr2);
        }
        ReceiveQueue().ClearArray();
        const auto blank = line2.indexOf(QLatin1Char(' '));
        // A missing echo ends here as well, because both CR flags are then still false.
        if (!cr1 || !cr2 || line1.isEmpty() || line2.isEmpty() || blank < 0) {
            fail(QStringLiteral("The controller's identity could not be read."));
            return;
        }
        const QString rev = line2.left(blank).trimmed();
        const QString desc = line2.mid(blank + 1).trimmed();
        // From "R5.08 ABC" come the revision "R5.08" and the description "ABC", and v is 5.08.
        // RevToSingle gives 0 for text it cannot read, so v must be above zero.
        const Single v = RevToSingle(rev);
        if (rev.isEmpty() || desc.isEmpty() || !(v > 0.0f)) {
            fail(QStringLiteral("The controller's revision could not be read."));
            return;
        }
        systemID = line1;
        description = desc;
        revisionText = rev;
        revision = v;
        ok = true;
    });
    return ok;
}

QString GetSystemID()
{
    QString id;
    Attempt({"modQMBCommands", "GetSystemID"}, [&] {
        ReceiveQueue().ClearArray();
        if (ProcessQMBCommand(Cmd::GetCPUInfoCommand)) {
            const QString line1 = ReadLine();
            // Only an ID of exactly eight characters plus CR is taken; anything else gives empty
            // text.
            if (line1.size() == 9 && line1.endsWith(QLatin1Char('\r')))
                id = line1.left(8);
            // The second line is not needed, but reading it waits for its arrival, so that the
            // clearing below removes it too.
            ReadLine();
        }
        ReceiveQueue().ClearArray();
    });
    return id;
}

// Returns the reply only when it ended with CR and has exactly 13 characters before it, else empty
// text.
QString GetDateTimeString()
{
    QString text;
    Attempt({"modQMBCommands", "GetDateTimeString"}, [&] {
        if (ProcessQMBCommand(Cmd::GetDateTimeCommand)) {
            bool cr = false;
            const QString line = StripCR(ReadLine(), cr);
            if (cr && line.size() == 13)
                text = line;
        }
        ReceiveQueue().ClearArray();
    });
    return text;
}

// states is written only when three characters and a valid prompt came; otherwise it keeps its old
// values.
bool GetMusicStates(std::array<std::uint8_t, 3>& states)
{
    bool ok = false;
    Attempt({"modQMBCommands", "GetMusicStates"}, [&] {
        if (!SendBlankCommand())
            return;
        QString line;
        bool prompt = false;
        if (ProcessQMBCommand(Cmd::GetMusicStatesCommand)) {
            line = ReadLine();
            prompt = ValidPrompt();
        }
        // Drops the line's end mark: "120" with its CR becomes three characters, while "12" with
        // its CR is left too short for the check below.
        if (line.size() > 1)
            line.chop(1);
        if (line.size() >= 3 && prompt) {
            for (int i = 0; i < 3; ++i) {
                const QChar c = line[i];
                // A character outside "0" to "2" counts as 0, so "172" gives 1, 0, 2.
                states[static_cast<std::size_t>(i)] =
                    (c >= QLatin1Char('0') && c <= QLatin1Char('2')) ? static_cast<std::uint8_t>(c.unicode() - '0') : 0;
            }
            ok = true;
        }
        ReceiveQueue().ClearArray();
    });
    return ok;
}

bool SetMusicStates(const std::array<std::uint8_t, 3>& states)
{
    bool ok = false;
    Attempt({"modQMBCommands", "SetMusicStates"}, [&] {
        if (!SendBlankCommand())
            return;
        QString text = Cmd::SetMusicStatesCommand;
        // Values above 2 are sent as 0: the states 1, 5, 2 go out as "102".
        for (const std::uint8_t s : states)
            text += QString::number(s < 3 ? s : 0);
        ok = ProcessQMBCommand(text) && ValidPrompt();
        ReceiveQueue().ClearArray();
    });
    return ok;
}

// Sends a single digit after the command, 1 for automatic and 0 otherwise, once a blank command
// has shown that the controller answers.
bool SetRelaysAuto(bool automatic)
{
    bool ok = false;
    Attempt({"modQMBCommands", "SetRelaysAuto"}, [&] {
        if (!SendBlankCommand())
            return;
        const QString text = Cmd::SetRelaysAutoCommand + (automatic ? QLatin1Char('1') : QLatin1Char('0'));
        ok = ProcessQMBCommand(text) && ValidPrompt();
        ReceiveQueue().ClearArray();
    });
    return ok;
}

// Reads the prompt itself instead of calling ValidPrompt, which would also accept ">".
bool SendSaveToEEProm()
{
    bool ok = false;
    Attempt({"modQMBCommands", "SendSaveToEEProm"}, [&] {
        if (!ProcessQMBCommand(Cmd::SaveToEEPROMCommand))
            return;
        // A controller that logged the tool out meanwhile answers ">" and has
        // stored nothing: only the command-mode prompt confirms the commit.
        const QString p = GetPrompt();
        ok = p == QLatin1String("-");
        if (p == QLatin1String(">"))
            fail(QStringLiteral("The controller had logged out and did not store the data."));
        else if (!ok && !p.isEmpty())
            fail(QStringLiteral("The controller answered with an unexpected prompt."));
    });
    return ok;
}

bool SendAudioFileCommand(long timeoutMs, long operation, long kind, long phrase, long size, const QString& name,
                          QString& status, long& firstSeconds, long& secondSeconds)
{
    bool ok = false;
    // This status stands until the controller's own replaces it, so it is also what a caller gets
    // when nothing was sent or no usable reply came.
    status = QStringLiteral("0001");
    firstSeconds = 0;
    secondSeconds = 0;
    Attempt({"modQMBCommands", "SendAudioFileCommand"}, [&] {
        if (operation != 0 && operation != 1)
            return;
        // The command is built from fixed-width fields: one digit for the operation, one for the
        // kind, three for the phrase, eight hex digits for the size, then the name if there is
        // one. Operation 1, kind 1 and size 4096 give "1", "1000" and "00001000".
        QString text = Cmd::AudioFileCommand + QString::number(operation);
        if (kind == 1) {
            text += QStringLiteral("1000");
        } else if (kind == 0 && IsRAPhrase(static_cast<std::int32_t>(phrase))) {
            text += QStringLiteral("0") + QStringLiteral("%1").arg(phrase, 3, 10, QLatin1Char('0'));
        } else {
            return;
        }
        // Eight hex digits hold no more than FFFFFFFF, and a negative size has no form in this
        // field.
        if (size < 0 || size > 0xFFFFFFFFL)
            return;
        text += QStringLiteral("%1").arg(static_cast<qulonglong>(size), 8, 16, QLatin1Char('0')).toUpper();
        // Only kind 0 carries a name, trimmed and cut to 15 characters; a blank one is left out.
        if (kind == 0 && !TrimSpaces(name).isEmpty())
            text += TrimSpaces(name).left(15);
        if (!ProcessQMBCommand(text))
            return;
        // The caller's time limit applies to this reply line only, not to the echo before it or
        // the prompt after it.
        const QString reply = modWinCom::GetStringTillCharTimed(kCR, static_cast<int>(timeoutMs));
        if (reply.size() <= 12)
            return;
        // The twelve characters are the status and two MMSS times: "000001300500" gives "0000", 90
        // and 300 seconds.
        const QString r = reply.left(12);
        if (!ValidPrompt())
            return;
        ok = true;
        if (AllDigitsNonEmpty(r.left(4)))
            status = r.left(4);
        else
            ok = false;
        // An unreadable time makes the result false, but the status and the other time keep what
        // the controller sent.
        if (!MMSS(r.mid(4, 4), firstSeconds))
            ok = false;
        if (!MMSS(r.mid(8, 4), secondSeconds))
            ok = false;
    });
    return ok;
}

// Sends the audio file command with all its fields zero (1 + 1 + 3 + 8 = 13 digits) and returns
// the second time of the reply in seconds.
bool GetAudioTimeAvailable(long& seconds)
{
    bool ok = false;
    seconds = 0;
    Attempt({"modQMBCommands", "GetAudioTimeAvailable"}, [&] {
        if (!ProcessQMBCommand(Cmd::AudioFileCommand + QStringLiteral("0000000000000")))
            return;
        const QString reply = ReadLine();
        if (reply.size() <= 12)
            return;
        const QString r = reply.left(12);
        long unused = 0, s = 0;
        // The first time must be readable too, although its value is not used; this guards against
        // a garbled reply.
        if (ValidPrompt() && AllDigitsNonEmpty(r.left(4)) && r.left(4).size() == 4 && MMSS(r.mid(4, 4), unused) &&
            MMSS(r.mid(8, 4), s)) {
            seconds = s;
            ok = true;
        }
    });
    if (!ok)
        seconds = 0;
    return ok;
}

// Sends nothing for a number that IsRAPhrase rejects. The phrase goes out as three digits, 12 as
// "012".
bool DeleteRAFileFromSystem(long phrase)
{
    bool ok = false;
    Attempt({"modQMBCommands", "DeleteRAFileFromSystem"}, [&] {
        if (!IsRAPhrase(static_cast<std::int32_t>(phrase)))
            return;
        ok = ProcessQMBCommand(Cmd::DeleteAudioFileCommand + QStringLiteral("%1").arg(phrase, 3, 10, QLatin1Char('0'))) &&
             ValidPrompt();
    });
    return ok;
}

// Returns the first four characters of the reply if they are digits and a valid prompt follows. In
// any other case the result is "0001", with timeoutMs limiting only the wait for the reply line.
QString SendProgramFirmware(long timeoutMs)
{
    QString status = QStringLiteral("0001");
    Attempt({"modQMBCommands", "SendProgramFirmware"}, [&] {
        if (!ProcessQMBCommand(Cmd::ProgramFirmwareCommand))
            return;
        const QString first4 = modWinCom::GetStringTillCharTimed(kCR, static_cast<int>(timeoutMs)).left(4);
        if (first4.size() == 4 && AllDigitsNonEmpty(first4) && ValidPrompt())
            status = first4;
    });
    return status;
}

} // namespace qmb::modQMBCommands
