#pragma once
// The program's run-time modules: parts that need large libraries the
// program does without until the user asks for them (a link to the
// controller, a printer), built as modules of their own and loaded at their
// first use from ModuleFolder(). A module has one entry function that
// returns its table of functions; the table begins with the version of the
// headers it was built with.
#include <QString>

namespace qmb
{

/// Loads the module name (without suffix) from the module folder at the
/// first call and calls its entry; the module stays loaded to the end of
/// the program and later calls answer the same table. Nullptr when the
/// module cannot be loaded or has no such entry, with the reason in *why
/// (begun with what, the module as the user knows it); a later call tries
/// again.
const void* LoadModuleTable(const QString& name, const QString& what, const char* entry, QString* why);

/// The table of a module, refused (nullptr, with the reason) when it was
/// built for another version of the table.
template <class Table>
const Table* LoadModule(const QString& name, const QString& what, const char* entry, int version, QString* why)
{
    const auto* table = static_cast<const Table*>(LoadModuleTable(name, what, entry, why));
    if (table && table->version != version) {
        if (why)
            *why = QStringLiteral("%1 could not be loaded: it was built for another version of the program").arg(what);
        return nullptr;
    }
    return table;
}

/// For tests only: modules are looked for in folder rather than in the
/// module folder; "" looks in the module folder again.
void SetModuleFolderForTest(const QString& folder);

} // namespace qmb
