/*
 * Loads libcurl at run time and hands out a table of its functions. Get works in stages: cached
 * table, library load, symbol lookup, global initialisation. A table enters the cache only when
 * all of them succeed, so a failed call leaves nothing behind in it and the next one starts over.
 */
#include "link/CurlLibrary.h"

#include <QLibrary>
#include <QStringList>

#include <map>
#include <type_traits>

namespace qmb
{

const CurlLibrary* CurlLibrary::Get(QString* why, const QString& name)
{
    // One table for each name asked for (the program asks for one only).
    static std::map<QString, CurlLibrary> loaded;
    // Map elements stay in place when others are added, so the pointer handed out remains valid.
    if (const auto it = loaded.find(name); it != loaded.end())
        return &it->second;

    QLibrary lib(name, 4);
    const QString what = QStringLiteral("The FTP library (%1, version 4) could not be loaded: ").arg(name);
    if (!lib.load()) {
        if (why)
            *why = what + lib.errorString();
        return nullptr;
    }
    CurlLibrary t;
    QStringList missing;
    // Taking the member by reference lets the cast use its own declared type, and a symbol not
    // found is noted instead of ending the lookup, so the message can name them all.
    const auto take = [&](auto& f, const char* symbol) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(lib.resolve(symbol));
        if (!f)
            missing << QString::fromLatin1(symbol);
    };
    take(t.global_init, "curl_global_init");
    take(t.easy_init, "curl_easy_init");
    take(t.easy_cleanup, "curl_easy_cleanup");
    take(t.easy_reset, "curl_easy_reset");
    take(t.easy_setopt, "curl_easy_setopt");
    take(t.easy_strerror, "curl_easy_strerror");
    take(t.multi_init, "curl_multi_init");
    take(t.multi_cleanup, "curl_multi_cleanup");
    take(t.multi_add_handle, "curl_multi_add_handle");
    take(t.multi_remove_handle, "curl_multi_remove_handle");
    take(t.multi_perform, "curl_multi_perform");
    take(t.multi_poll, "curl_multi_poll");
    take(t.multi_timeout, "curl_multi_timeout");
    take(t.multi_info_read, "curl_multi_info_read");
    if (!missing.isEmpty()) {
        if (why)
            *why = what + QStringLiteral("it lacks ") + missing.join(QStringLiteral(", "));
        return nullptr;
    }
    // Must succeed before a caller gets the table, since libcurl wants its global set-up done
    // ahead of other use.
    if (const CURLcode rc = t.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        if (why)
            *why = what + QString::fromLatin1(t.easy_strerror(rc));
        return nullptr;
    }
    // The library stays loaded: QLibrary unloads only when asked to.
    return &loaded.emplace(name, t).first->second;
}

} // namespace qmb
