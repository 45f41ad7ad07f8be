/*
 * Turns a local sound file into headerless mu-law bytes or a playable wave, and measures how long
 * wave files last. PrepareAudioFile chooses the route by extension: raw files get a header from
 * ControllerWaveHeader, and waves that already fit are used as they are or stripped to their data.
 * What remains goes through PerformFileConversion, whose result passes the same LoadAudioFile
 * check as a source. New output gets its name from GetTempAudioFile, which creates the file at
 * once, so a failing step also has to delete it. CancelCommand and the wait loop in
 * ExecuteCmdWithWait share cancel_, which PrepareAudioFile clears at its start.
 */
#include "audio/clsAudio.h"

#include "core/ErrorReport.h"
#include "core/Registry.h"
#include "core/State.h"
#include "core/Utility.h"
#include "startup/VoiceChipImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cmath>

namespace qmb
{

namespace
{

constexpr const char* kModule = "clsAudio";
// Sum of the parts ControllerWaveHeader writes: 12 bytes of RIFF and WAVE, 26 of fmt chunk (8 +
// 18), 12 of fact chunk and 8 of data chunk head.
constexpr int kHeaderSize = 58;
// How long a cancelled converter may still run to its own end before it is killed.
constexpr int kCancelGraceMs = 2500;
// Longest single wait for the converter. Events are processed between waits, so a larger value
// makes the window and a cancel respond more slowly.
constexpr int kPollMs = 50;

void logFailure(const char* procedure, const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kModule), QString::fromLatin1(procedure));
}

/// 1 to 4 bytes, little-endian, only when the last byte lies within the
/// array; a 4-byte value of 2^31 or more is refused.
bool GetNumFromArray(const QByteArray& bytes, qint64 start, int count, std::int32_t& value)
{
    // A refused read leaves 0 in value, not the caller's earlier number.
    value = 0;
    if (count < 1 || count > 4 || start < 0 || start + count - 1 >= bytes.size())
        return false;
    quint32 v = 0;
    // Starts at the highest byte, so 40 1F 00 00 builds up to 0x1F40 = 8000. The quint8 cast keeps
    // bytes of 0x80 and above from being sign-extended into the sum.
    for (int i = count - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(start + i));
    if (v > 0x7FFFFFFFu)
        return false;
    value = std::int32_t(v);
    return true;
}

// Writes the lowest byte first, the counterpart of GetNumFromArray: 8000 in four bytes becomes 40
// 1F 00 00. The array must already reach start + count - 1; ControllerWaveHeader allocates its
// full size before the first call.
void CopyNumToArray(QByteArray& bytes, quint32 value, int start, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[start + i] = char((value >> (8 * i)) & 0xFF);
}

// Leaves out the terminating zero, so a four-letter chunk tag takes exactly four bytes and the
// field after it is not touched.
void CopyStringToArray(QByteArray& bytes, const char* text, int start)
{
    for (int i = 0; text[i] != '\0'; ++i)
        bytes[start + i] = text[i];
}

// Format for files that carry no header. Tag 7 is mu-law in wave files; with one byte per sample
// and one channel, 8000 samples a second are also 8000 bytes a second. The data positions stay 0
// until LoadAudioFile fills them in from the file size.
WaveSettings ControllerFormat()
{
    WaveSettings s;
    s.FormatTag = 7;
    s.Channels = 1;
    s.SampleRate = 8000;
    s.ByteRate = 8000;
    s.BlockAlign = 1;
    s.BitsPerSample = 8;
    return s;
}

/// The whole file, or false when it cannot be read whole.
bool LoadFileIntoArray(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Taken before reading, because readAll has no error result of its own; a short read shows
    // only as a difference in size.
    const qint64 size = f.size();
    bytes = f.readAll();
    if (bytes.size() != size) {
        bytes.clear();
        return false;
    }
    return true;
}

// Writes the parts one after another over whatever the file holds, usually the empty file
// GetTempAudioFile made. On failure a partly written file can remain, and the caller has to remove
// it.
bool WriteWhole(const QString& path, const QList<QByteArray>& parts)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray& p : parts)
        if (f.write(p) != p.size())
            return false;
    // Pushes out Qt's buffer, so a write error that comes only now still turns the result false.
    return f.flush();
}

// Rounds halves away from zero. The precision is a factor, not a number of digits: 1 gives whole
// numbers, 10 gives tenths. With 1, 2.5 becomes trunc(3.0) = 3 and -2.5 becomes -3.
double RoundToPrecision(double value, int precision)
{
    const double sign = value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0);
    return std::trunc(value * precision + sign * 0.5) / precision;
}

} // namespace

QString AudioFileExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder name, so "a.b/c" has no extension. Both
    // kinds of slash count, whatever the platform.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot).toLower();
}

clsAudio::clsAudio()
    : clsAudio(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/AudioCache/"))
{
}

clsAudio::clsAudio(const QString& cachePath) : cachePath_(cachePath)
{
    // File names are appended to this path by plain concatenation, so it must end in a slash. An
    // empty path stays empty: as "/" it would mean the root folder, while empty makes
    // InitCachePath fail.
    if (!cachePath_.isEmpty() && !cachePath_.endsWith(QLatin1Char('/')))
        cachePath_ += QLatin1Char('/');
    now = [] { return QDateTime::currentDateTime(); };
    // bounded(10000) yields 0 to 9999, and the added 1 shifts that to 1 to 10000.
    draw = [] { return int(QRandomGenerator::global()->bounded(10000)) + 1; };
}

bool clsAudio::AudioConverterInstalled() const
{
    return !GetAudioConverterPath().isEmpty();
}

// Minutes and seconds with at least two digits each: 65 gives "01:05". Minutes are not carried
// into hours, so 6000 gives "100:00".
QString clsAudio::BuildTimeString(std::int32_t seconds)
{
    const std::int32_t minutes = seconds / 60;
    const std::int32_t rest = seconds % 60;
    const QString m =
        minutes < 10 ? QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) : QString::number(minutes);
    return m + QLatin1Char(':') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

// Only sets the flag; the process is ended by the loop in ExecuteCmdWithWait, which processes
// events between waits and so lets a button handler get here. A cancel made before
// PrepareAudioFile starts has no effect, since that method clears the flag.
void clsAudio::CancelCommand()
{
    cancel_ = true;
}

void clsAudio::ClearFileCache() const
{
    // QDir with an empty path stands for the current directory, so without this test the loop
    // below would delete sound files from there.
    if (cachePath_.isEmpty())
        return;
    QDir dir(cachePath_);
    if (!dir.exists())
        return;
    // Preview files match these patterns too and go with the rest. Subfolders are not entered,
    // temporary files without an extension stay, and a file that cannot be removed is passed over.
    for (const char* pattern : {"*.wav", "*.raw"})
        for (const QString& name : dir.entryList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
}

QString clsAudio::GetFileCodeString(std::int32_t code)
{
    switch (code) {
    case kAudioUnknown:
        return QStringLiteral("Unknown Error");
    case kAudioSuccess:
        return QStringLiteral("Success");
    case kAudioFileError:
        return QStringLiteral("File Error");
    case kAudioInvalidSize:
        return QStringLiteral("Invalid Size");
    case kAudioInvalidFormat:
        return QStringLiteral("Invalid Format");
    case kAudioConversionError:
        return QStringLiteral("Conversion Error");
    default:
        return QString();
    }
}

// The name depends on n alone, so the same n gives the same path each time. Unlike
// GetTempAudioFile it creates the folder at most, not the file.
QString clsAudio::GetPreviewFileName(std::int32_t n) const
{
    if (!InitCachePath())
        return QString();
    return cachePath_ + QStringLiteral("Preview") + QString::number(n) + QStringLiteral(".wav");
}

std::int32_t clsAudio::GetRawAudioDuration(std::int32_t byteCount)
{
    return RawAudioSeconds(byteCount);
}

QString clsAudio::GetRawAudioLength(std::int32_t byteCount)
{
    return BuildTimeString(GetRawAudioDuration(byteCount));
}

bool clsAudio::InitCachePath() const
{
    if (cachePath_.isEmpty())
        return false;
    if (!QDir(cachePath_).exists() && !QDir().mkpath(cachePath_))
        logFailure("InitCachePath", QStringLiteral("Cannot create ") + cachePath_);
    // The folder's existence decides, not the result of mkpath, so a folder that someone else
    // created in the meantime still counts as success.
    return QDir(cachePath_).exists();
}

QString clsAudio::GetTempAudioFile(std::int32_t kind) const
{
    if (!InitCachePath())
        return QString();
    // The stamp is only as fine as a second; names made within the same second differ by the drawn
    // number.
    const QString stamp = now().toString(QStringLiteral("MMddyyyyhhmmss-"));
    const QString ext = kind == 0 ? QStringLiteral(".raw") : kind == 1 ? QStringLiteral(".wav") : QString();
    // Any failed open counts as a taken name, so a folder that cannot be written to also ends in
    // "" after ten tries.
    for (int i = 0; i < 10; ++i) {
        const QString name = cachePath_ + stamp + QString::number(draw()) + ext;
        // Created here, exclusively: a name someone else holds is taken.
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
    }
    return QString();
}

bool clsAudio::GetWaveFileDuration(const QString& path, std::int32_t& seconds) const
{
    seconds = 0;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // An empty file is a valid answer of 0 seconds here, whereas a wave whose data chunk is empty
    // is refused below.
    if (QFileInfo(path).size() == 0)
        return true;
    QByteArray bytes;
    if (!LoadFileIntoArray(path, bytes))
        return false;
    WaveSettings s;
    if (!GetWaveSettings(bytes, s) || s.DataLength <= 0)
        return false;
    double x = 0;
    // The byte rate is preferred because it holds for any format. Without it the rate is worked
    // out from the samples: 16000 bytes at 8000 samples, 1 channel and 16 bits give 16000 / (8000
    // * 2) = 1 second.
    if (s.ByteRate > 0)
        x = double(s.DataLength) / s.ByteRate;
    else if (s.SampleRate > 0 && s.Channels > 0 && s.BitsPerSample > 0)
        x = double(s.DataLength) / (double(s.SampleRate) * s.Channels * s.BitsPerSample / 8.0);
    else
        return false;
    // Whole seconds, halves upward: 12000 bytes at 8000 a second are 1.5 and become 2. A sound
    // under half a second would round to 0, so 3000 bytes (0.375) are raised to 1 and do not look
    // empty.
    seconds = std::int32_t(RoundToPrecision(x, 1));
    if (seconds == 0 && x > 0)
        seconds = 1;
    return true;
}

QString clsAudio::GetWaveFileLength(const QString& path) const
{
    std::int32_t seconds = 0;
    return GetWaveFileDuration(path, seconds) ? BuildTimeString(seconds) : QString();
}

bool clsAudio::GetWaveSettings(const QByteArray& bytes, WaveSettings& settings)
{
    settings = WaveSettings{};
    // Fields are gathered here and copied out only at the end, so a parse that breaks off halfway
    // leaves the caller's record at zero.
    WaveSettings s;
    if (bytes.indexOf("RIFF") != 0 || bytes.indexOf("WAVE") != 8)
        return false;
    const qint64 fmt = bytes.indexOf("fmt ");
    if (fmt < 12)
        return false;
    std::int32_t fmtLength = 0;
    // The six fields read below take up 16 bytes; longer chunks, such as the 18 bytes of the
    // controller's own header, are accepted and the extra is ignored.
    if (!GetNumFromArray(bytes, fmt + 4, 4, fmtLength) || fmtLength < 16)
        return false;
    // Offsets count from the "fmt " tag; the first 8 bytes are the tag and the chunk length.
    if (!GetNumFromArray(bytes, fmt + 8, 2, s.FormatTag) || !GetNumFromArray(bytes, fmt + 10, 2, s.Channels) ||
        !GetNumFromArray(bytes, fmt + 12, 4, s.SampleRate) || !GetNumFromArray(bytes, fmt + 16, 4, s.ByteRate) ||
        !GetNumFromArray(bytes, fmt + 20, 2, s.BlockAlign) || !GetNumFromArray(bytes, fmt + 22, 2, s.BitsPerSample))
        return false;
    const qint64 data = bytes.indexOf("data");
    if (data < 12)
        return false;
    std::int32_t length = 0;
    if (!GetNumFromArray(bytes, data + 4, 4, length))
        return false;
    // A data chunk of length 0 still parses as true with the data fields at 0. The callers judge
    // it: LoadAudioFile reports kAudioInvalidSize, GetWaveFileDuration returns false.
    if (length > 0) {
        const qint64 start = data + 8;
        // The end is inclusive: 100 bytes starting at 58 end at 157, so the file needs at least
        // 158 bytes. The sum is 64-bit because start plus a length near 2^31 would overflow an
        // int.
        const qint64 end = start + qint64(length) - 1;
        if (end > qint64(bytes.size()) - 1)
            return false;
        s.DataStart = std::int32_t(start);
        s.DataEnd = std::int32_t(end);
        s.DataLength = length;
    }
    settings = s;
    return true;
}

QByteArray clsAudio::ControllerWaveHeader(std::int32_t n)
{
    QByteArray h(kHeaderSize, '\0');
    const quint32 count = quint32(n);
    CopyStringToArray(h, "RIFF", 0);
    // The RIFF size is the file size less its first 8 bytes: 58 - 8 = 50, plus the data, plus a
    // pad byte when n is odd. For n = 5 that is 56, in a file of 64 bytes.
    CopyNumToArray(h, count + 50 + (count % 2), 4, 4);
    CopyStringToArray(h, "WAVE", 8);
    CopyStringToArray(h, "fmt ", 12);
    // 18 is the 16 basic bytes plus the two-byte extension size, written as 0 at offset 36.
    CopyNumToArray(h, 18, 16, 4);
    CopyNumToArray(h, 7, 20, 2);
    CopyNumToArray(h, 1, 22, 2);
    CopyNumToArray(h, 8000, 24, 4);
    CopyNumToArray(h, 8000, 28, 4);
    CopyNumToArray(h, 1, 32, 2);
    CopyNumToArray(h, 8, 34, 2);
    CopyNumToArray(h, 0, 36, 2);
    // The fact chunk holds the number of samples, which equals the byte count at one byte per
    // sample.
    CopyStringToArray(h, "fact", 38);
    CopyNumToArray(h, 4, 42, 4);
    CopyNumToArray(h, count, 46, 4);
    CopyStringToArray(h, "data", 50);
    // The pad byte is left out here, so a reader does not play it as sound.
    CopyNumToArray(h, count, 54, 4);
    return h;
}

// Reads a file and judges whether it is in the controller's format. On success bytes holds the
// whole file, header included, and DataStart and DataEnd mark the sound within it. On failure
// bytes is empty, but settings keeps what was parsed; PrepareAudioFile reads the channel count
// from it even after kAudioInvalidFormat.
void clsAudio::LoadAudioFile(const QString& path, QByteArray& bytes, WaveSettings& settings, std::int32_t& code) const
{
    code = kAudioFileError;
    bytes.clear();
    settings = WaveSettings{};
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (QFileInfo(path).size() == 0) {
        code = kAudioInvalidSize;
        return;
    }
    if (!LoadFileIntoArray(path, bytes)) {
        code = kAudioFileError;
        return;
    }
    bool valid = false;
    // Raw bytes have no header to check, so the extension alone decides and the whole file counts
    // as sound.
    if (AudioFileExtension(path) == QLatin1String(".raw")) {
        settings = ControllerFormat();
        settings.DataStart = 0;
        settings.DataEnd = std::int32_t(bytes.size() - 1);
        settings.DataLength = std::int32_t(bytes.size());
        valid = true;
    } else {
        valid = GetWaveSettings(bytes, settings) && settings.FormatTag == 7 && settings.Channels == 1 &&
                settings.SampleRate == 8000 && settings.BitsPerSample == 8;
    }
    // Format comes before size: a stereo wave without data is reported as kAudioInvalidFormat, a
    // matching mono one without data as kAudioInvalidSize.
    if (!valid)
        code = kAudioInvalidFormat;
    else if (settings.DataLength <= 0)
        code = kAudioInvalidSize;
    else
        code = kAudioSuccess;
    if (code != kAudioSuccess)
        bytes.clear();
}

bool clsAudio::SaveAudioAsRawFile(const QByteArray& bytes, std::int32_t first, std::int32_t last, QString& output) const
{
    const QString path = GetTempAudioFile(0);
    if (path.isEmpty())
        return false;
    // Both ends are inclusive, hence the + 1: 58 to 157 copies 100 bytes. The temporary file
    // already exists by now, so a bad range must remove it just as a failed write does.
    if (first < 0 || last < first || last >= bytes.size() || !WriteWhole(path, {bytes.mid(first, last - first + 1)})) {
        logFailure("SaveAudioAsRawFile", QStringLiteral("Cannot write ") + path);
        QFile::remove(path);
        return false;
    }
    output = path;
    return true;
}

bool clsAudio::SaveRawFileAsWave(const QString& rawPath, QString& output) const
{
    const QFileInfo info(rawPath);
    // The upper limit keeps header and sound together within 31 bits, so the cast to int32 and the
    // sizes in the header cannot overflow.
    if (!info.isFile() || info.size() == 0 || info.size() > 0x7FFFFFFF - kHeaderSize)
        return false;
    QByteArray raw;
    if (!LoadFileIntoArray(rawPath, raw))
        return false;
    const QString path = GetTempAudioFile(1);
    if (path.isEmpty())
        return false;
    QList<QByteArray> parts{ControllerWaveHeader(std::int32_t(raw.size())), raw};
    // RIFF chunks start at even offsets, so an odd amount of sound is followed by one zero byte;
    // ControllerWaveHeader has counted it in the RIFF size.
    if (raw.size() % 2 != 0)
        parts << QByteArray(1, '\0');
    if (!WriteWhole(path, parts)) {
        logFailure("SaveRawFileAsWave", QStringLiteral("Cannot write ") + path);
        QFile::remove(path);
        return false;
    }
    output = path;
    return true;
}

// A registry entry whose program file is gone counts as no converter. The lookup is repeated on
// each call, so a converter installed while the program runs is found.
QString clsAudio::GetAudioConverterPath() const
{
    QString path;
    if (ReadRegistryString(RegistryRoot::LocalMachine, QString::fromLatin1(kAudioConverterKey),
                           QStringLiteral("CommandPath"), path) &&
        !path.isEmpty() && QFileInfo(path).isFile())
        return path;
    return QString();
}

bool clsAudio::GetAudioConverterVersion(std::int32_t& major, std::int32_t& minor) const
{
    major = 0;
    minor = 0;
    QString version;
    if (!ReadRegistryString(RegistryRoot::LocalMachine, QString::fromLatin1(kAudioConverterKey),
                            QStringLiteral("ProductVersion"), version))
        return false;
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    // Only the first two parts must be numbers: "2.1.x" gives 2 and 1, while "2" alone was refused
    // above. Nine digits at most keep toInt within range.
    for (int i = 0; i < 2; ++i)
        if (parts.at(i).isEmpty() || !AllDigits(parts.at(i)) || parts.at(i).size() > 9)
            return false;
    major = parts.at(0).toInt();
    minor = parts.at(1).toInt();
    return true;
}

// A version that cannot be read counts as older than 2, which limits PrepareAudioFile to waves
// with one or two channels.
bool clsAudio::AudioConverterIsVersion2() const
{
    std::int32_t major = 0, minor = 0;
    return GetAudioConverterVersion(major, minor) && major >= 2;
}

bool clsAudio::PerformFileConversion(const QString& source, bool processAudio, QString& output)
{
    const QString program = GetAudioConverterPath();
    if (program.isEmpty())
        return false;
    const QString target = GetTempAudioFile(1);
    if (target.isEmpty())
        return false;
    // An argument list: no quoting of paths, nothing in a path can add arguments.
    QStringList arguments;
    if (processAudio)
        arguments << QStringLiteral("-p");
    arguments << QStringLiteral("-s") << source << QStringLiteral("-d") << target;
    // Success needs both a normal end and exit code 0. Otherwise the target, which
    // GetTempAudioFile has already created, is deleted and output stays as it was.
    int exitCode = -1;
    if (ExecuteCmdWithWait(program, arguments, exitCode) && exitCode == 0) {
        output = target;
        return true;
    }
    QFile::remove(target);
    return false;
}

// True means the program ran to a normal end, whatever its exit code, which the caller must check.
// False means it did not start, crashed or was cancelled, and exitCode is then -1.
bool clsAudio::ExecuteCmdWithWait(const QString& program, const QStringList& arguments, int& exitCode)
{
    exitCode = -1;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        logFailure("ExecuteCmdWithWait", process.errorString());
        return false;
    }
    while (!cancel_) {
        // The state is tested first because event processing may already have noticed the end, and
        // waitForFinished returns false for a process that is no longer running.
        if (process.state() == QProcess::NotRunning || process.waitForFinished(kPollMs)) {
            if (process.exitStatus() != QProcess::NormalExit)
                return false;
            exitCode = process.exitCode();
            return true;
        }
        // Keeps the window alive during the conversion. Any pending handler can run here,
        // including the one that calls CancelCommand.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (cancel_) {
            // Nothing asks the converter to stop; it gets the grace time to finish and is then
            // killed. The wait after kill lets it end before the caller deletes its target file. A
            // cancelled run returns false even if the program finished in time.
            if (process.state() != QProcess::NotRunning && !process.waitForFinished(kCancelGraceMs)) {
                process.kill();
                process.waitForFinished(1000);
            }
        }
    }
    return false;
}

bool clsAudio::PrepareAudioFile(const QString& source, std::int32_t target, bool processAudio, QString& output,
                                std::int32_t& code)
{
    output.clear();
    code = kAudioFileError;
    // Clears a cancel left over from an earlier call, which would otherwise end this conversion at
    // its first loop test.
    cancel_ = false;
    bool convert = false;
    const bool installed = AudioConverterInstalled();
    const bool version2 = installed && AudioConverterIsVersion2();

    if (!QFileInfo(source).isFile())
        return false;
    const QString ext = AudioFileExtension(source);

    if (ext == QLatin1String(".raw")) {
        // Raw audio is the controller's own; it never goes to the converter.
        if (QFileInfo(source).size() == 0) {
            code = kAudioInvalidSize;
            return false;
        }
        // The source already fits, so output stays empty and no copy is made. For raw sources
        // processAudio has no effect.
        if (target == kAudioRaw) {
            code = kAudioSuccess;
            return true;
        }
        if (target == kAudioWave) {
            QString wave;
            if (SaveRawFileAsWave(source, wave)) {
                output = wave;
                code = kAudioSuccess;
                return true;
            }
            code = kAudioConversionError;
        }
        return false;
    }

    if (ext == QLatin1String(".wav")) {
        // Stays 0 unless a header is parsed, and 0 fails the channel test for older converters
        // below.
        std::int32_t channels = 0;
        // With processing wanted and a version 2 converter at hand, the wave goes straight to it
        // without a look at its format.
        if (processAudio && version2) {
            convert = true;
        } else {
            QByteArray bytes;
            WaveSettings settings;
            LoadAudioFile(source, bytes, settings, code);
            channels = settings.Channels;
            // A wave in another format is a case for the converter. The code set by LoadAudioFile
            // is kept as the reason to report if no converter is found.
            if (code != kAudioSuccess) {
                convert = true;
            } else if (target == kAudioWave || target == kAudioRaw) {
                if (processAudio) {
                    convert = true;
                    // The format was fine and only the processing is lacking, so without a
                    // converter the caller gets kAudioConversionError, not a format error.
                    code = kAudioConversionError;
                } else if (target == kAudioWave) {
                    return true;
                } else {
                    QString raw;
                    if (SaveAudioAsRawFile(bytes, settings.DataStart, settings.DataEnd, raw)) {
                        output = raw;
                        return true;
                    }
                    code = kAudioConversionError;
                }
            } else {
                code = kAudioFileError;
            }
        }
        // Before version 2 the converter is given only mono and stereo waves. A wave with 6
        // channels stops here with kAudioInvalidFormat, and so does one whose header cannot be
        // parsed, since its count is 0.
        if (convert && !version2 && channels != 1 && channels != 2) {
            convert = false;
            if (code == kAudioFileError)
                code = kAudioInvalidFormat;
        }
    } else if (version2) {
        convert = true;
    } else {
        code = kAudioInvalidFormat;
    }

    if (!convert)
        return false;
    // Only waves get this far without a converter, since version2 implies installed. A 44100 Hz
    // stereo wave, for example, ends here with kAudioInvalidFormat.
    if (!installed) {
        if (code == kAudioFileError)
            code = kAudioInvalidFormat;
        return false;
    }
    QString converted;
    // A cancel by the user also arrives here and is reported as kAudioConversionError.
    if (!PerformFileConversion(source, processAudio, converted)) {
        code = kAudioConversionError;
        return false;
    }
    bool ready = false;
    QByteArray bytes;
    WaveSettings settings;
    // Exit code 0 is not enough: the result must itself be mono 8-bit mu-law at 8000, or it is
    // deleted and the code found here is returned.
    LoadAudioFile(converted, bytes, settings, code);
    if (code == kAudioSuccess) {
        if (target == kAudioRaw) {
            QString raw;
            if (SaveAudioAsRawFile(bytes, settings.DataStart, settings.DataEnd, raw)) {
                output = raw;
                ready = true;
                // For a raw target two temporary files exist at this point; only the raw one goes
                // to the caller.
                QFile::remove(converted);
            } else {
                code = kAudioConversionError;
            }
        } else if (target == kAudioWave) {
            output = converted;
            ready = true;
        } else {
            code = kAudioConversionError;
        }
    }
    if (!ready)
        QFile::remove(converted);
    return ready;
}

} // namespace qmb
