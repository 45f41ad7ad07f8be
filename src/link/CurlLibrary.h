#pragma once
// libcurl, which only the FTP client uses, loaded at its first use rather
// than linked: linked, the library and the thirty-odd libraries it needs in
// turn are loaded and started with every start of the program (some 23 ms
// before main), though most controllers never take a file by FTP. The header
// gives the types and constants only.
#include <QString>

#include <curl/curl.h>

namespace qmb
{

/// The library's functions the FTP client calls, resolved from the loaded library.
struct CurlLibrary {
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
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_timeout) multi_timeout = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;

    /// The library (libcurl.so.4 for "curl"), loaded and initialised at the
    /// first call and kept to the end of the program. Nullptr when it cannot
    /// be loaded, with the reason in *why; a later call tries again.
    static const CurlLibrary* Get(QString* why, const QString& name = QStringLiteral("curl"));
};

} // namespace qmb
