// The controller's audio format: the wave header written to the byte, the
// wave parse, durations and their texts, the cache's temporary names, and
// PrepareAudioFile's decisions with and without an external converter.
#include "audio/clsAudio.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using namespace qmb;
using qmb::test::FileBytes;
using qmb::test::PutLE;

namespace
{

/// A canonical 44-byte-header wave of the given format around data.
QByteArray wave(int tag, int channels, int rate, int bits, const QByteArray& data, qint64 dataField = -1)
{
    // Builds the header field by field at fixed offsets, numbers low byte first. The RIFF length
    // is 36 + data because it leaves out its own tag and length field, 8 of the 44 bytes. No pad
    // byte is added for an odd data size.
    QByteArray b(44, '\0');
    b.replace(0, 4, "RIFF");
    PutLE(b, 4, quint32(36 + data.size()), 4);
    b.replace(8, 4, "WAVE");
    b.replace(12, 4, "fmt ");
    PutLE(b, 16, 16, 4);
    PutLE(b, 20, quint32(tag), 2);
    PutLE(b, 22, quint32(channels), 2);
    PutLE(b, 24, quint32(rate), 4);
    // Bytes per second: 8000 Hz with 2 channels of 16 bits gives 32000. The durations are worked
    // out from this field.
    PutLE(b, 28, quint32(rate * channels * bits / 8), 4);
    PutLE(b, 32, quint32(channels * bits / 8), 2);
    PutLE(b, 34, quint32(bits), 2);
    b.replace(36, 4, "data");
    // A dataField of zero or more replaces the true length, which lets a test claim 50 bytes while
    // only 10 follow.
    PutLE(b, 40, quint32(dataField < 0 ? data.size() : dataField), 4);
    return b + data;
}

QByteArray samples(int n)
{
    // The bytes run 3, 10, 17 and so on, and repeat only after 256 of them, so a lost, shifted or
    // repeated byte shows up in a comparison.
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

// Keeps three folders apart: files for sources and the fake converter, cache for what clsAudio
// writes, and config for the converter's settings. As sources never go into the cache folder,
// whatever is found there was left by the code under test, unless a test put it there itself.
class AudioTest : public ::testing::Test
{
  protected:
    AudioTest() : oldConfigDirs_(qgetenv("XDG_CONFIG_DIRS"))
    {
        // Pointing the variable at an empty folder hides any converter configured on the machine,
        // so a test has one only after installing it.
        qputenv("XDG_CONFIG_DIRS", config.path().toLocal8Bit());
        // The fixed clock makes temporary names predictable: they start with 03042026050607, which
        // is month, day, year and then the time.
        audio.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    }
    ~AudioTest() override
    {
        // An empty saved value covers both a variable that was not set and one that was set to
        // nothing; either way it ends up unset.
        if (oldConfigDirs_.isEmpty())
            qunsetenv("XDG_CONFIG_DIRS");
        else
            qputenv("XDG_CONFIG_DIRS", oldConfigDirs_);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    /// Installs a converter program (a shell script body) with its version;
    /// an empty script names a program that does not exist.
    void installConverter(const QString& version, const QString& script)
    {
        QString program = files.filePath(QStringLiteral("converter.sh"));
        if (script.isEmpty()) {
            // The settings still get written and name this path, which covers a converter that is
            // configured but whose program is gone.
            program = files.filePath(QStringLiteral("absent.sh"));
        } else {
            QFile f(program);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(("#!/bin/sh\n" + script + "\n").toUtf8());
            // The script must be flushed and closed before it is run: Linux refuses to execute a
            // file that is still open for writing.
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QDir(config.path()).mkpath(QStringLiteral("Quorel"));
        QFile ini(config.filePath(QStringLiteral("Quorel/AudioConverter.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Opening for writing truncates the old settings, so a test can install one version after
        // another.
        ini.write(("[General]\nCommandPath=" + program + "\nProductVersion=" + version + "\n").toUtf8());
    }

    /// A converter that writes a controller wave of 800 samples to its -d
    /// argument and logs its arguments.
    void installWorkingConverter(const QString& version)
    {
        const QString out = write(QStringLiteral("converted.bin"), wave(7, 1, 8000, 8, samples(800)));
        // The script logs its arguments, then shifts through them until one equals -d and copies
        // the prepared wave to the argument after it. Both paths are filled in by one arg() call,
        // so a percent sign in the first is not taken for a place marker.
        installConverter(version, QStringLiteral("echo \"$@\" > '%1'\nwhile [ $# -gt 0 ]; do\n"
                                                 "  if [ \"$1\" = -d ]; then cp '%2' \"$2\"; fi\n  shift\ndone\n")
                                      .arg(files.filePath(QStringLiteral("args.log")), out));
    }

    // Lists files only, without subfolders, sorted by name, so results can be compared with a
    // fixed list.
    QStringList cacheFiles() const { return QDir(cache.path()).entryList(QDir::Files); }

    QTemporaryDir files;
    QTemporaryDir cache;
    QTemporaryDir config;
    // Built from cache.path(), so it must stay declared after cache.
    clsAudio audio{cache.path()};
    test::ContextGuard guard;

  private:
    QByteArray oldConfigDirs_;
};

} // namespace

TEST_F(AudioTest, RawAudioBecomesAControllerWaveAndBackByteForByte)
{
    // The odd count is deliberate: wave chunks are padded to an even size, so this one needs a pad
    // byte.
    const QByteArray raw = samples(8001);
    const QString rawPath = write(QStringLiteral("phrase.raw"), raw);
    QString wavePath;
    std::int32_t code = 0;
    ASSERT_TRUE(audio.PrepareAudioFile(rawPath, kAudioWave, false, wavePath, code));
    EXPECT_EQ(kAudioSuccess, code);
    ASSERT_TRUE(wavePath.startsWith(cache.path()));
    EXPECT_TRUE(wavePath.endsWith(QLatin1String(".wav")));

    const QByteArray w = FileBytes(wavePath);
    // 58 header bytes + 8001 samples + 1 pad byte = 8060. The RIFF length below is 8 less, 8052,
    // and so counts the pad byte, while the fact and data fields keep the true 8001.
    ASSERT_EQ(8060, w.size());
    QByteArray header(58, '\0');
    header.replace(0, 4, "RIFF");
    PutLE(header, 4, 8052, 4);
    header.replace(8, 8, "WAVEfmt ");
    // The format chunk has 18 bytes rather than 16. The two extra ones, at offset 36, hold an
    // extension size of zero and push the fact chunk to offset 38.
    PutLE(header, 16, 18, 4);
    PutLE(header, 20, 7, 2);
    PutLE(header, 22, 1, 2);
    PutLE(header, 24, 8000, 4);
    PutLE(header, 28, 8000, 4);
    PutLE(header, 32, 1, 2);
    PutLE(header, 34, 8, 2);
    header.replace(38, 4, "fact");
    PutLE(header, 42, 4, 4);
    PutLE(header, 46, 8001, 4);
    header.replace(50, 4, "data");
    PutLE(header, 54, 8001, 4);
    // Comparing as hex text makes a failure show which header bytes differ.
    EXPECT_EQ(header.toHex().toStdString(), w.left(58).toHex().toStdString());
    EXPECT_TRUE(w.mid(58, 8001) == raw);
    EXPECT_EQ('\0', w.at(8059)) << "an odd count gets one pad byte";
    QByteArray even = header;
    // 58 + 8000 - 8 = 8050, with nothing added for padding.
    PutLE(even, 4, 8050, 4);
    PutLE(even, 46, 8000, 4);
    PutLE(even, 54, 8000, 4);
    EXPECT_EQ(even.toHex().toStdString(), clsAudio::ControllerWaveHeader(8000).toHex().toStdString())
        << "an even count has no pad byte to count";

    QString back;
    ASSERT_TRUE(audio.PrepareAudioFile(wavePath, kAudioRaw, false, back, code));
    EXPECT_EQ(kAudioSuccess, code);
    // The way back must take the length from the data chunk and not from the file size, or the pad
    // byte would come back as a sample.
    EXPECT_TRUE(FileBytes(back) == raw);
}

TEST_F(AudioTest, TheWaveParseAcceptsWellFormedFilesOnly)
{
    const QByteArray good = wave(7, 1, 8000, 8, samples(100));
    // Overwrites bytes in place without changing the size, so each variant differs from the good
    // wave only at the given offset.
    auto with = [&](int at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    QByteArray bigLength = good;
    // 2^31 is one more than a signed 32-bit length can hold, so it must be refused and not turn
    // negative.
    PutLE(bigLength, 40, 0x80000000u, 4);
    QByteArray pastEnd = good;
    // One byte more than the 100 that are there, the smallest overrun.
    PutLE(pastEnd, 40, 101, 4);
    QByteArray shortFmt = good;
    PutLE(shortFmt, 16, 15, 4);
    // A chunk before "fmt ": the tags are found wherever they are.
    QByteArray listFirst = good.left(12) + QByteArray("LIST\x04\0\0\0abcd", 12) + good.mid(12);
    // The inserted LIST chunk takes 12 bytes (tag, length and 4 of content), which moves the data
    // start from 44 to 56. An empty data chunk is accepted but reports start and length 0, so a
    // successful parse does not promise that there is audio.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool accepted;
        int dataStart;
        int dataLength;
    } cases[] = {
        {"controller wave", good, true, 44, 100},
        {"chunk before fmt", listFirst, true, 56, 100},
        {"empty data chunk", wave(7, 1, 8000, 8, {}), true, 0, 0},
        {"no RIFF at 0", with(0, "RIFX"), false, 0, 0},
        {"WAVE not at 8", with(8, "WAVF"), false, 0, 0},
        {"fmt inside the header", with(4, "fmt "), false, 0, 0},
        {"format chunk under 16", shortFmt, false, 0, 0},
        {"no data chunk", with(36, "date"), false, 0, 0},
        {"data past the end", pastEnd, false, 0, 0},
        {"length of 2^31", bigLength, false, 0, 0},
        {"cut inside the format", good.left(30), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
    };
    for (const Case& c : cases) {
        WaveSettings s;
        // The 99 stands for leftovers from earlier use: a refused parse must reset the settings to
        // 0 and not leave old values behind.
        s.Channels = 99;
        EXPECT_EQ(c.accepted, clsAudio::GetWaveSettings(c.bytes, s)) << c.what;
        EXPECT_EQ(c.dataStart, s.DataStart) << c.what;
        EXPECT_EQ(c.dataLength, s.DataLength) << c.what;
        EXPECT_EQ(c.accepted ? 1 : 0, s.Channels) << c.what;
        if (c.accepted && c.dataLength > 0) {
            // DataEnd is the offset of the last data byte, not one past it: 44 + 100 - 1 = 143.
            // Empty data has no last byte and is skipped.
            EXPECT_EQ(c.dataStart + c.dataLength - 1, s.DataEnd) << c.what;
        }
    }
}

TEST_F(AudioTest, DurationsAndTheirTexts)
{
    // Minutes are not carried into hours, so 6000 s reads 100:00.
    const std::pair<int, const char*> times[] = {{0, "00:00"},   {59, "00:59"},  {60, "01:00"},   {65, "01:05"},
                                                 {599, "09:59"}, {600, "10:00"}, {6000, "100:00"}};
    for (const auto& [s, text] : times)
        EXPECT_EQ(text, clsAudio::BuildTimeString(s).toStdString());
    // 12000 samples at 8000 a second are 1.5 s, rounded up to 2.
    EXPECT_EQ("00:02", clsAudio::GetRawAudioLength(12000).toStdString());
    EXPECT_EQ("Conversion Error", clsAudio::GetFileCodeString(5).toStdString());
    EXPECT_EQ("", clsAudio::GetFileCodeString(6).toStdString());

    // Wave lengths from the byte rate, rounded half away from zero, at least 1 s.
    std::int32_t seconds = -1;
    // 80000 bytes at 32000 bytes a second make exactly 2.5 s.
    EXPECT_TRUE(audio.GetWaveFileDuration(write(QStringLiteral("a.wav"), wave(1, 2, 8000, 16, samples(32000 * 5 / 2))),
                                          seconds));
    EXPECT_EQ(3, seconds) << "2.5 s rounds up";
    // 10 bytes at 8000 a second would round to 0, and the minimum lifts that to 1.
    EXPECT_TRUE(audio.GetWaveFileDuration(write(QStringLiteral("b.wav"), wave(7, 1, 8000, 8, samples(10))), seconds));
    EXPECT_EQ(1, seconds);
    // A file of no bytes succeeds with 0 seconds, whereas a valid header without data fails.
    EXPECT_TRUE(audio.GetWaveFileDuration(write(QStringLiteral("empty.wav"), {}), seconds));
    EXPECT_EQ(0, seconds);
    EXPECT_FALSE(audio.GetWaveFileDuration(write(QStringLiteral("nodata.wav"), wave(7, 1, 8000, 8, {})), seconds));
    // A missing file gives an empty text, not 00:00.
    EXPECT_EQ("", audio.GetWaveFileLength(files.filePath(QStringLiteral("none.wav"))).toStdString());
    EXPECT_EQ("00:03", audio.GetWaveFileLength(files.filePath(QStringLiteral("a.wav"))).toStdString());
}

TEST_F(AudioTest, TemporaryNamesAreTakenExclusivelyAndGiveUpAfterTen)
{
    int n = 0;
    // A counter replaces the random draw, so the number at the end of each name is known.
    audio.draw = [&] { return ++n; };
    const QString first = audio.GetTempAudioFile(0);
    EXPECT_EQ(cache.filePath(QStringLiteral("03042026050607-1.raw")), first);
    EXPECT_TRUE(QFile::exists(first)) << "the name is held by an empty file";
    // The argument picks the extension: 0 gives .raw, 1 gives .wav, and another value such as 9
    // gives none.
    EXPECT_EQ(cache.filePath(QStringLiteral("03042026050607-2.wav")), audio.GetTempAudioFile(1));
    EXPECT_EQ(cache.filePath(QStringLiteral("03042026050607-3")), audio.GetTempAudioFile(9));

    // Ten taken names in a row: no name.
    audio.draw = [] { return 1; };
    // The file ending in -1.raw still exists from the first call, so every draw of 1 collides
    // until the tries run out.
    EXPECT_EQ("", audio.GetTempAudioFile(0).toStdString());
    // The tenth try still counts.
    n = 0;
    // Draws one to nine return the taken 1 and the tenth returns 77, which is still free. n has to
    // go back to 0 first because the lambda counts on it by reference.
    audio.draw = [&] { return ++n <= 9 ? 1 : 77; };
    EXPECT_EQ(cache.filePath(QStringLiteral("03042026050607-77.raw")), audio.GetTempAudioFile(0));

    EXPECT_EQ(cache.filePath(QStringLiteral("Preview3.wav")), audio.GetPreviewFileName(3));
    // The cache folder is made on first need.
    clsAudio fresh(cache.filePath(QStringLiteral("sub/AudioCache")));
    fresh.now = audio.now;
    fresh.draw = [] { return 1; };
    const QString made = fresh.GetTempAudioFile(0);
    EXPECT_EQ(cache.filePath(QStringLiteral("sub/AudioCache/03042026050607-1.raw")), made);
    QDir(cache.filePath(QStringLiteral("sub"))).removeRecursively();
    write(QStringLiteral("keep.txt"), "x");
    QFile(cache.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    audio.ClearFileCache();
    // The file made with type 9 has no extension, so clearing leaves it, just like notes.txt.
    EXPECT_EQ((QStringList{QStringLiteral("03042026050607-3"), QStringLiteral("notes.txt")}), cacheFiles())
        << "only wave and raw files go";
}

TEST_F(AudioTest, PreparingWithoutAConverter)
{
    const QString raw = write(QStringLiteral("a.raw"), samples(100));
    const QString controller = write(QStringLiteral("c.wav"), wave(7, 1, 8000, 8, samples(100)));
    const QString pcm = write(QStringLiteral("p.wav"), wave(1, 1, 8000, 16, samples(100)));
    const QString noData = write(QStringLiteral("n.wav"), wave(7, 1, 8000, 8, {}));
    const QString pastEnd = write(QStringLiteral("e.wav"), wave(7, 1, 8000, 8, samples(10), 50));
    const QString mp3 = write(QStringLiteral("s.mp3"), samples(100));
    const QString emptyRaw = write(QStringLiteral("z.raw"), {});
    // None means that no new file was made. Together with success it tells the caller to use the
    // source itself, which is already in the wanted format.
    enum Out { None, Cache };
    struct Case {
        QString source;
        int target;
        bool process;
        bool ok;
        int code;
        Out out;
    } cases[] = {
        {raw, kAudioRaw, false, true, 1, None},
        {raw, kAudioWave, false, true, 1, Cache},
        {raw, 7, false, false, 2, None},
        {emptyRaw, kAudioRaw, false, false, 3, None},
        {controller, kAudioWave, false, true, 1, None},
        {controller, kAudioRaw, false, true, 1, Cache},
        {controller, kAudioRaw, true, false, 5, None},
        {controller, kAudioWave, true, false, 5, None},
        {pcm, kAudioRaw, false, false, 4, None},
        {noData, kAudioRaw, false, false, 3, None},
        {pastEnd, kAudioRaw, false, false, 4, None},
        {mp3, kAudioRaw, false, false, 4, None},
        {files.filePath(QStringLiteral("missing.wav")), kAudioRaw, false, false, 2, None},
    };
    for (const Case& c : cases) {
        // The output starts with old text, so the None cases also prove that PrepareAudioFile
        // empties it.
        QString output = QStringLiteral("stale");
        std::int32_t code = 0;
        const std::string what = (c.source + QStringLiteral(" to ") + QString::number(c.target)).toStdString();
        EXPECT_EQ(c.ok, audio.PrepareAudioFile(c.source, c.target, c.process, output, code)) << what;
        EXPECT_EQ(c.code, code) << what;
        EXPECT_EQ(c.out == Cache, !output.isEmpty()) << what;
        // Counting the cache files catches temporary files left by a refused or failed conversion.
        EXPECT_EQ(c.out == Cache ? 1 : 0, cacheFiles().size()) << what << " leaves no other file";
        // The next case counts files again, so the cache must be empty when it starts.
        if (!output.isEmpty())
            QFile::remove(output);
    }
    EXPECT_FALSE(audio.AudioConverterInstalled());
}

TEST_F(AudioTest, PreparingThroughTheConverterFollowsItsVersion)
{
    const QString pcm = write(QStringLiteral("p.wav"), wave(1, 1, 8000, 16, samples(100)));
    // Despite the variable's name this wave has three channels, one more than older converter
    // versions are given.
    const QString stereo = write(QStringLiteral("s3.wav"), wave(1, 3, 8000, 16, samples(120)));
    const QString pastEnd = write(QStringLiteral("e.wav"), wave(7, 1, 8000, 8, samples(10), 50));
    const QString mp3 = write(QStringLiteral("s.mp3"), samples(100));
    const QString controller = write(QStringLiteral("c.wav"), wave(7, 1, 8000, 8, samples(100)));
    // Versions are compared as numbers: 10.3 counts as later than 2.0, although it sorts before it
    // as text. A version without a dot, such as "2", or with a letter, such as "2.x", is treated
    // as old.
    struct Case {
        const char* version;
        QString source;
        bool process;
        bool ok;
        int code;
    } cases[] = {
        // Version 2 and later convert anything, without looking first.
        {"2.0", mp3, false, true, 1},
        {"10.3", mp3, false, true, 1},
        {"2.0", pastEnd, false, true, 1},
        {"2.0", stereo, false, true, 1},
        {"2.0", controller, true, true, 1},
        // Older (or unreadable) versions convert only waves of one or two channels.
        {"1.9", mp3, false, false, 4},
        {"2", mp3, false, false, 4},
        {"2.x", mp3, false, false, 4},
        {"", mp3, false, false, 4},
        {"1.9", pcm, false, true, 1},
        {"1.9", stereo, false, false, 4},
        {"1.9", pastEnd, false, false, 4},
        {"1.9", controller, true, true, 1},
    };
    for (const Case& c : cases) {
        // The same audio object serves every case, so a changed version in the settings has to be
        // noticed without creating a new one.
        installWorkingConverter(QString::fromLatin1(c.version));
        ASSERT_TRUE(audio.AudioConverterInstalled());
        QString output;
        std::int32_t code = 0;
        const std::string what = std::string(c.version) + " " + c.source.toStdString();
        EXPECT_EQ(c.ok, audio.PrepareAudioFile(c.source, kAudioRaw, c.process, output, code)) << what;
        EXPECT_EQ(c.code, code) << what;
        if (c.ok) {
            EXPECT_TRUE(output.endsWith(QLatin1String(".raw"))) << what;
            // The 800 samples come from the fake converter's wave and not from the source, which
            // proves that the converter ran and that raw audio was then taken out of its result.
            EXPECT_TRUE(FileBytes(output) == samples(800)) << what;
            EXPECT_EQ(QStringList{QFileInfo(output).fileName()}, cacheFiles())
                << what << ": the converted wave is gone";
            QFile::remove(output);
        } else {
            EXPECT_TRUE(cacheFiles().isEmpty()) << what;
        }
    }

    // The arguments: processing first when asked, then source and target.
    installWorkingConverter(QStringLiteral("2.0"));
    QString output;
    std::int32_t code = 0;
    ASSERT_TRUE(audio.PrepareAudioFile(controller, kAudioWave, true, output, code));
    EXPECT_TRUE(output.endsWith(QLatin1String(".wav")));
    // For a wave target the converter writes straight to the returned file, so the -d argument
    // equals output.
    EXPECT_EQ(("-p -s " + controller + " -d " + output + "\n").toStdString(),
              FileBytes(files.filePath(QStringLiteral("args.log"))).toStdString());

    // A path with quotes and blanks stays one argument.
    const QString odd = write(QStringLiteral("my \"odd\" -d x.mp3"), samples(10));
    // The name contains quotes, blanks and a -d of its own. If the arguments went through a parsed
    // command line, the quotes would be stripped and the log would differ.
    ASSERT_TRUE(audio.PrepareAudioFile(odd, kAudioWave, false, output, code));
    EXPECT_EQ(("-s " + odd + " -d " + output + "\n").toStdString(),
              FileBytes(files.filePath(QStringLiteral("args.log"))).toStdString());
}

TEST_F(AudioTest, AConverterThatFailsOrIsMissingLeavesNothingBehind)
{
    const QString mp3 = write(QStringLiteral("s.mp3"), samples(100));
    QString output;
    std::int32_t code = 0;

    installConverter(QStringLiteral("2.0"), QStringLiteral("exit 3"));
    // A nonzero exit code is a conversion error, and the file that reserved the temporary name is
    // removed too.
    EXPECT_FALSE(audio.PrepareAudioFile(mp3, kAudioRaw, false, output, code));
    EXPECT_EQ(kAudioConversionError, code);
    EXPECT_TRUE(cacheFiles().isEmpty());

    // It ran but wrote nothing usable.
    installConverter(QStringLiteral("2.0"), QStringLiteral("exit 0"));
    // An exit code of 0 is not enough. The script never writes to its target, so the result is
    // refused for its size.
    EXPECT_FALSE(audio.PrepareAudioFile(mp3, kAudioWave, false, output, code));
    EXPECT_EQ(kAudioInvalidSize, code);
    EXPECT_TRUE(cacheFiles().isEmpty());

    installConverter(QStringLiteral("2.0"), QString());
    EXPECT_FALSE(audio.AudioConverterInstalled());
    EXPECT_FALSE(audio.PrepareAudioFile(mp3, kAudioRaw, false, output, code));
    // With its program missing, the converter counts as not installed: the mp3 is refused for its
    // format and not reported as a failed conversion.
    EXPECT_EQ(kAudioInvalidFormat, code);
}

TEST_F(AudioTest, CancellingStopsAHungConverterAfterItsGrace)
{
    // A converter that would run for two minutes, and tells its process number.
    const int runsMs = 120000;
    const QString pidFile = files.filePath(QStringLiteral("converter.pid"));
    // exec replaces the shell with sleep under the same process number, so the number written to
    // the file is that of the process which has to be stopped.
    installConverter(QStringLiteral("2.0"),
                     QStringLiteral("echo $$ > '%1'\nexec sleep %2").arg(pidFile).arg(runsMs / 1000));
    const QString mp3 = write(QStringLiteral("s.mp3"), samples(100));
    QElapsedTimer sinceCancel;
    // This timer can fire only if PrepareAudioFile keeps handling events while it waits for the
    // converter.
    QTimer::singleShot(300, [&] {
        sinceCancel.start();
        audio.CancelCommand();
    });
    QString output;
    std::int32_t code = 0;
    EXPECT_FALSE(audio.PrepareAudioFile(mp3, kAudioRaw, false, output, code));
    ASSERT_TRUE(sinceCancel.isValid()) << "the user interface ran during the wait";
    EXPECT_EQ(kAudioConversionError, code);
    // Cancelling does not return at once: the converter first gets a grace period, checked here as
    // at least 2.4 s.
    EXPECT_GE(sinceCancel.elapsed(), 2400);
    // Stopped, not waited for: long before its own end, and no longer running.
    EXPECT_LT(sinceCancel.elapsed(), runsMs / 2);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t converter = pid.readAll().trimmed().toInt();
    // toInt() gives 0 for unreadable text, and kill with process number 0 would address the test's
    // own process group, so 0 must be ruled out first.
    ASSERT_GT(converter, 0);
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH means that it is gone
    // and has been collected, since a dead but uncollected process would still be found.
    EXPECT_EQ(::kill(converter, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(cacheFiles().isEmpty());
}
