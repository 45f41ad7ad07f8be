/*
 * Keeps handlers in one process-wide map and query rows in a map per SaveReads, handing out
 * pointers and references into them, not copies.
 */
#include "fileset/FileRegistry.h"

#include "core/Database.h"

#include <map>

namespace qmb {

const ValueTable& SaveReads::table(const QString& sql)
{
    if (const auto it = tables_.find(sql); it != tables_.end())
        return it->second;
    // Kept only once read whole: a read that fails is tried again.
    return tables_.emplace(sql, ConfigDb().table(sql)).first->second;
}

namespace {
std::map<int, FileHandler>& table()
{
    // Built on the first call, so a handler can register even during static initialisation.
    static std::map<int, FileHandler> t;
    return t;
}
} // namespace

void RegisterFileHandler(FileHandler handler)
{
    const int n = handler.fileNo;
    // A repeated number assigns into the same entry, so pointers already handed out see the new
    // handler.
    table()[n] = std::move(handler);
}

void UnregisterFileHandler(int fileNo)
{
    // Pointers to this entry dangle afterwards; those to other entries stay valid.
    table().erase(fileNo);
}

const FileHandler* FindFileHandler(int fileNo)
{
    auto it = table().find(fileNo);
    return it == table().end() ? nullptr : &it->second;
}

std::vector<const FileHandler*> AllFileHandlers()
{
    std::vector<const FileHandler*> out;
    for (auto& [n, h] : table())
        out.push_back(&h);
    return out;
}

} // namespace qmb
