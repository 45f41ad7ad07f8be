#pragma once
// The controller's audio format: headerless mu-law at 8000 samples a second
// ("raw" files) and its wave form. Checks local sound files, turns wave files
// into raw ones and raw ones into playable waves, times them, keeps the cache
// folder of temporary and preview files, and drives the external audio
// converter where one is installed.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace qmb
{

/// Result codes of audio preparation, the same everywhere in the tool.
enum AudioFileCode : std::int32_t {
    kAudioUnknown = 0,
    kAudioSuccess = 1,
    kAudioFileError = 2,
    kAudioInvalidSize = 3,
    kAudioInvalidFormat = 4,
    kAudioConversionError = 5,
};

/// Target forms of PrepareAudioFile.
enum AudioTarget : std::int32_t {
    kAudioRaw = 0,
    kAudioWave = 1,
};

/// What a wave file's header says; indexes are into the file's bytes.
struct WaveSettings {
    std::int32_t FormatTag = 0;
    std::int32_t Channels = 0;
    std::int32_t SampleRate = 0;
    std::int32_t ByteRate = 0;
    std::int32_t BlockAlign = 0;
    std::int32_t BitsPerSample = 0;
    std::int32_t DataStart = 0;
    std::int32_t DataEnd = 0;
    std::int32_t DataLength = 0;
};

/// Settings location of the external converter: "CommandPath" and
/// "ProductVersion" under this key of the machine-wide settings.
inline constexpr const char* kAudioConverterKey = "SOFTWARE\\Quorel\\AudioConverter";

class clsAudio
{
  public:
    /// Cache folder "AudioCache" in the per-user cache folder.
    clsAudio();
    /// Cache folder of the caller's choosing (with or without a trailing slash).
    explicit clsAudio(const QString& cachePath);

    bool AudioConverterInstalled() const;
    static QString BuildTimeString(std::int32_t seconds);
    void CancelCommand();
    void ClearFileCache() const;
    static QString GetFileCodeString(std::int32_t code);
    QString GetPreviewFileName(std::int32_t n) const;
    static std::int32_t GetRawAudioDuration(std::int32_t byteCount);
    static QString GetRawAudioLength(std::int32_t byteCount);
    /// A new temporary file in the cache folder (kind 0 ".raw", 1 ".wav",
    /// other kinds no extension), created empty and exclusively so that no
    /// one else takes the name; "" when ten names in a row were taken.
    QString GetTempAudioFile(std::int32_t kind) const;
    bool GetWaveFileDuration(const QString& path, std::int32_t& seconds) const;
    QString GetWaveFileLength(const QString& path) const;
    /// Makes the source usable by the controller (kAudioRaw) or a player
    /// (kAudioWave). True with code 1: ready, output either "" (the source
    /// is already in that form) or a new cache file the caller owns. False:
    /// the reason is in code and no temporary file of this call is left.
    bool PrepareAudioFile(const QString& source, std::int32_t target, bool processAudio, QString& output,
                          std::int32_t& code);

    QString CachePath() const { return cachePath_; }

    /// The wave parse of a whole file's bytes; false (and an all-zero
    /// record) for anything that is not a well-formed wave.
    static bool GetWaveSettings(const QByteArray& bytes, WaveSettings& settings);
    /// The 58-byte controller wave header for n raw bytes.
    static QByteArray ControllerWaveHeader(std::int32_t n);

    /// Sources of the temporary names (the clock and numbers 1 to 10000);
    /// tests replace them to make names predictable.
    std::function<QDateTime()> now;
    std::function<int()> draw;

  private:
    void LoadAudioFile(const QString& path, QByteArray& bytes, WaveSettings& settings, std::int32_t& code) const;
    bool SaveAudioAsRawFile(const QByteArray& bytes, std::int32_t first, std::int32_t last, QString& output) const;
    bool SaveRawFileAsWave(const QString& rawPath, QString& output) const;
    bool InitCachePath() const;
    QString GetAudioConverterPath() const;
    bool GetAudioConverterVersion(std::int32_t& major, std::int32_t& minor) const;
    bool AudioConverterIsVersion2() const;
    bool PerformFileConversion(const QString& source, bool processAudio, QString& output);
    bool ExecuteCmdWithWait(const QString& program, const QStringList& arguments, int& exitCode);

    QString cachePath_;
    bool cancel_ = false;
};

/// Extension of a path in lower case with its dot (".wav"), "" when none.
QString AudioFileExtension(const QString& path);

} // namespace qmb
