#include "link/clsFTP.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLibrary>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <type_traits>

namespace qmb
{

namespace
{
const QString kNoComponent = QStringLiteral("FTP Component has not been created");

CURL* H(void* p)
{
    return static_cast<CURL*>(p);
}

CURLM* M(void* p)
{
    return static_cast<CURLM*>(p);
}

// The longest the client sleeps between two steps of a transfer. The
// library's own loop sleeps up to a second, and it does so whole when the
// server's answer to PASV comes in the same read as the command went out: it
// then starts the data connection without watching it, and only the end of
// that second moves the transfer on (about one passive transfer in six on a
// local server). Stepping it ourselves with short sleeps costs nothing.
constexpr int kMaxWaitMs = 10;

// libcurl is loaded when the first FTP client is made, not with the
// program: it and the libraries it alone needs (LDAP, SSH, RTMP, HTTP/2 and
// more) would otherwise be loaded and relocated at every start, for a transfer few
// starts make. Only these of its functions are used.
struct CurlLibrary {
    bool loaded = false;
    QString problem; ///< why it is not loaded, naming the library and its package
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_timeout) multi_timeout = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
};

/// The library by its name and major version, loaded and initialised;
/// loaded is false when it or one of its functions is missing (every client
/// then says it has no component, as when the library cannot make a handle),
/// and problem says which library is wanted and the Debian package that
/// brings it.
CurlLibrary LoadCurl(const QString& name, int version)
{
    CurlLibrary c;
    QLibrary library(name, version);
    const auto missing = [&](const QString& why) {
        c.problem = QStringLiteral("The FTP transfers need the library lib%1.so.%2 (Debian package libcurl4), "
                                   "which could not be loaded: %3")
                        .arg(name)
                        .arg(version)
                        .arg(why);
        return c;
    };
    if (!library.load())
        return missing(library.errorString());
    bool all = true;
    QStringList absent;
    const auto take = [&](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(symbol));
        if (!function) {
            all = false;
            absent << QLatin1String(symbol);
        }
    };
    take(c.global_init, "curl_global_init");
    take(c.easy_init, "curl_easy_init");
    take(c.easy_cleanup, "curl_easy_cleanup");
    take(c.easy_reset, "curl_easy_reset");
    take(c.easy_setopt, "curl_easy_setopt");
    take(c.easy_strerror, "curl_easy_strerror");
    take(c.multi_init, "curl_multi_init");
    take(c.multi_cleanup, "curl_multi_cleanup");
    take(c.multi_add_handle, "curl_multi_add_handle");
    take(c.multi_remove_handle, "curl_multi_remove_handle");
    take(c.multi_perform, "curl_multi_perform");
    take(c.multi_info_read, "curl_multi_info_read");
    take(c.multi_timeout, "curl_multi_timeout");
    take(c.multi_poll, "curl_multi_poll");
    if (!all)
        return missing(library.fileName() + QStringLiteral(" lacks ") + absent.join(QStringLiteral(", ")));
    c.loaded = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!c.loaded)
        return missing(library.fileName() + QStringLiteral(" could not be initialised"));
    return c;
}

/// The library in use: Debian's libcurl, loaded once, or the one a test
/// asked for in its place.
std::unique_ptr<CurlLibrary>& CurlInPlace()
{
    static std::unique_ptr<CurlLibrary> lib;
    return lib;
}

const CurlLibrary& Curl()
{
    if (const auto& other = CurlInPlace())
        return *other;
    static const CurlLibrary lib = LoadCurl(QStringLiteral("curl"), 4);
    return lib;
}

/// A new handle, or none when the library is not there.
void* NewHandle()
{
    return Curl().loaded ? Curl().easy_init() : nullptr;
}

struct FileSink {
    FILE* f = nullptr;
};

size_t WriteToFile(char* data, size_t size, size_t n, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    return std::fwrite(data, size, n, sink->f);
}

size_t ReadFromFile(char* data, size_t size, size_t n, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    return std::fread(data, size, n, sink->f);
}

FILE* OpenLocal(const QString& path, const char* mode)
{
    return std::fopen(QFile::encodeName(path).constData(), mode);
}
} // namespace

QString clsFTP::LibraryProblem()
{
    return Curl().problem;
}

void clsFTP::LoadLibraryInPlaceForTests(const QString& name)
{
    if (name.isEmpty())
        CurlInPlace().reset();
    else
        CurlInPlace() = std::make_unique<CurlLibrary>(LoadCurl(name, 4));
}

QString clsFTP::Problem() const
{
    return curl_ ? QString() : LibraryProblem();
}

bool clsFTP::NoComponent() const
{
    WriteToLog(kNoComponent);
    WriteToLog(LibraryProblem());
    return false;
}

int clsFTP::ServicePort()
{
    auto s = OpenSettings();
    s->beginGroup(QStringLiteral("Settings"));
    bool ok = false;
    const int port = s->value(QStringLiteral("FTPPort")).toString().trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 21;
}

clsFTP::clsFTP()
{
    curl_ = NewHandle();
}

clsFTP::~clsFTP()
{
    if (!busy_) {
        Disconnect();
        closeConnection();
        if (curl_)
            Curl().easy_cleanup(H(curl_));
    }
    curl_ = nullptr;
}

void clsFTP::closeConnection()
{
    if (multi_)
        Curl().multi_cleanup(M(multi_)); // ends the login with QUIT when a connection is open
    multi_ = nullptr;
}

int clsFTP::run()
{
    if (!multi_)
        multi_ = Curl().multi_init();
    if (!multi_ || Curl().multi_add_handle(M(multi_), H(curl_)) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    bool done = false;
    int running = 1;
    while (!done) {
        if (Curl().multi_perform(M(multi_), &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = Curl().multi_info_read(M(multi_), &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                rc = msg->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        long timeout = -1;
        Curl().multi_timeout(M(multi_), &timeout);
        const int wait = timeout < 0 || timeout > kMaxWaitMs ? kMaxWaitMs : int(timeout);
        Curl().multi_poll(M(multi_), nullptr, 0, wait, nullptr);
    }
    Curl().multi_remove_handle(M(multi_), H(curl_));
    return rc;
}

void clsFTP::SetLogFile(const QString& path)
{
    logPath_ = path;
    if (path.isEmpty())
        return;
    RemoveFile(path);
    if (!IsFile(path))
        WriteToLog(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
}

bool clsFTP::WriteToLog(const QString& text) const
{
    if (text.isEmpty())
        return true;
    if (logPath_.isEmpty())
        return false;
    QFile f(logPath_);
    if (!f.open(QIODevice::Append))
        return false;
    f.write(ToCp1252(text) + "\r\n\r\n");
    return true;
}

void clsFTP::CancelCommand()
{
    cancel_ = true;
}

QString clsFTP::url(const QString& remotePath) const
{
    // An absolute path on the server is written with an encoded leading slash.
    QString path = remotePath;
    if (path.startsWith(QLatin1Char('/')))
        path = QStringLiteral("%2F") + QString::fromLatin1(QUrl::toPercentEncoding(path.mid(1), "/"));
    else
        path = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    return QStringLiteral("ftp://%1:%2/%3").arg(host_).arg(ServicePort()).arg(path);
}

void clsFTP::applyOptions()
{
    CURL* c = H(curl_);
    Curl().easy_reset(c);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
    const QByteArray user = QByteArrayLiteral("root");
    // The password travels in the controller's code page, as it does on the command link.
    const QByteArray pass = ToCp1252(password_);
    Curl().easy_setopt(c, CURLOPT_USERNAME, user.constData());
    Curl().easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    Curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 5L);
    Curl().easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 5000L);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 10L);
    Curl().easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);
    Curl().easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
    Curl().easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    Curl().easy_setopt(c, CURLOPT_FTPPORT, passive_ ? nullptr : "-");
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &clsFTP::progress);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // The library's own trace is taken through a filter that never keeps the password.
    Curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, &clsFTP::trace);
    Curl().easy_setopt(c, CURLOPT_DEBUGDATA, this);
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    Curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, currentType_ == kAscii ? 1L : 0L);
    error_[0] = 0;
}

int clsFTP::progress(void* self, long long, long long, long long, long long)
{
    auto* me = static_cast<clsFTP*>(self);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return me->cancel_ ? 1 : 0;
}

int clsFTP::trace(void*, int kind, char* data, size_t size, void* self)
{
    auto* me = static_cast<clsFTP*>(self);
    if (kind != CURLINFO_HEADER_OUT && kind != CURLINFO_HEADER_IN && kind != CURLINFO_TEXT)
        return 0;
    // Decoded as the password was encoded, so the masking below finds it.
    QString line = FromCp1252(QByteArray(data, static_cast<qsizetype>(size))).trimmed();
    if (line.isEmpty())
        return 0;
    // Only the command that carries it holds the password: masking it
    // elsewhere would mangle addresses and numbers that happen to contain it.
    if (kind == CURLINFO_HEADER_OUT && line.startsWith(QStringLiteral("PASS"), Qt::CaseInsensitive))
        line = QStringLiteral("PASS ****");
    const char* mark = kind == CURLINFO_HEADER_OUT ? "> " : kind == CURLINFO_HEADER_IN ? "< " : "* ";
    me->trace_.append(QString::fromLatin1(mark) + line);
    return 0;
}

bool clsFTP::perform(const QString& remotePath, const QString& localPath, bool upload)
{
    applyOptions();
    CURL* c = H(curl_);
    const QByteArray u = url(remotePath).toLatin1();
    Curl().easy_setopt(c, CURLOPT_URL, u.constData());
    FileSink sink;
    const bool transfer = !remotePath.isEmpty() && !remotePath.endsWith(QLatin1Char('/'));
    if (transfer) {
        // A fetched file is always created anew: never written through an existing file or link.
        sink.f = OpenLocal(localPath, upload ? "rb" : "wbx");
        if (!sink.f) {
            WriteToLog(QStringLiteral("Unable to open local file : ") + localPath);
            return false;
        }
        if (upload) {
            Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
            Curl().easy_setopt(c, CURLOPT_READFUNCTION, &ReadFromFile);
            Curl().easy_setopt(c, CURLOPT_READDATA, &sink);
        } else {
            Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteToFile);
            Curl().easy_setopt(c, CURLOPT_WRITEDATA, &sink);
        }
    } else {
        Curl().easy_setopt(c, CURLOPT_NOBODY, 1L);
    }
    busy_ = true;
    const CURLcode rc = CURLcode(run());
    busy_ = false;
    if (sink.f)
        std::fclose(sink.f);
    if (rc != CURLE_OK) {
        QString text = rc == CURLE_ABORTED_BY_CALLBACK ? QStringLiteral("Transfer cancelled")
                                                       : QString::fromLatin1(Curl().easy_strerror(rc));
        if (error_[0] && rc != CURLE_ABORTED_BY_CALLBACK)
            text += QStringLiteral(" : ") + QString::fromLatin1(error_);
        WriteToLog(text);
        if (transfer && !upload)
            RemoveFile(localPath); // no half-fetched copy is left behind
        return false;
    }
    return true;
}

bool clsFTP::Connect(const QString& host, const QString& password, int mode)
{
    cancel_ = false;
    currentType_ = 0;
    typeChanges_ = 0;
    if (!curl_) {
        return NoComponent();
    }
    if (busy_)
        return false;
    Disconnect();
    closeConnection(); // no connection of an earlier login is reused
    Curl().easy_cleanup(H(curl_));
    curl_ = NewHandle();
    if (!curl_) {
        return NoComponent();
    }
    host_ = host;
    password_ = password;
    passive_ = mode != 1;
    WriteToLog(QStringLiteral("Connect to %1 as root (%2)")
                   .arg(host, passive_ ? QStringLiteral("passive") : QStringLiteral("active")));
    // Logging in and reading the current folder proves the login.
    return perform(QStringLiteral("/"), QString(), false);
}

void clsFTP::Disconnect()
{
    currentType_ = 0;
    if (!curl_ || busy_)
        return;
    if (!host_.isEmpty()) {
        closeConnection();
        trace_.append(QStringLiteral("* Disconnected from ") + host_);
        host_.clear();
    }
    if (!trace_.isEmpty()) {
        WriteToLog(trace_.join(QStringLiteral("\r\n")));
        trace_.clear();
    }
    password_.clear();
}

bool clsFTP::SetFTPType(int type)
{
    if (!curl_) {
        currentType_ = 0;
        return NoComponent();
    }
    if (type != kBinary && type != kAscii)
        type = kBinary;
    if (type == currentType_)
        return true;
    currentType_ = type;
    ++typeChanges_;
    return true;
}

bool clsFTP::GetFile(const QString& remoteName, const QString& localPath, int transferType)
{
    return GetFile(remoteName, localPath, transferType, false);
}

bool clsFTP::GetAudioFile(const QString& remoteName, const QString& localPath, int transferType)
{
    return GetFile(remoteName, localPath, transferType, true);
}

bool clsFTP::GetFile(const QString& remoteName, const QString& localPath, int transferType, bool fromAudioFolder)
{
    if (!curl_) {
        return NoComponent();
    }
    if (busy_ || host_.isEmpty())
        return false;
    if (!RemoveFile(localPath)) {
        WriteToLog(QStringLiteral("Unable to remove local file : ") + localPath);
        return false;
    }
    if (!SetFTPType(transferType)) {
        WriteToLog(QStringLiteral("Unable to set transfer type"));
        return false;
    }
    const QString remote = (fromAudioFolder ? QStringLiteral("/mnt/audio/") : QStringLiteral("/tmp/")) + remoteName;
    WriteToLog(QStringLiteral("Get ") + remote + QStringLiteral(" into ") + localPath);
    if (!perform(remote, localPath, false))
        return false;
    if (!IsFile(localPath)) {
        WriteToLog(QStringLiteral("Local file was not retrieved : ") + localPath);
        return false;
    }
    return true;
}

bool clsFTP::PutFile(const QString& localPath, const QString& remoteName, int transferType)
{
    if (!curl_) {
        return NoComponent();
    }
    if (busy_ || host_.isEmpty())
        return false;
    if (!IsFile(localPath)) {
        WriteToLog(QStringLiteral("Local file does not exist : ") + localPath);
        return false;
    }
    if (!SetFTPType(transferType)) {
        WriteToLog(QStringLiteral("Unable to set transfer type"));
        return false;
    }
    WriteToLog(QStringLiteral("Put ") + localPath + QStringLiteral(" as /tmp/") + remoteName);
    return perform(QStringLiteral("/tmp/") + remoteName, localPath, true);
}

} // namespace qmb
