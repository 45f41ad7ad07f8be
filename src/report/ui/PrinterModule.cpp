/*
 * Gives the program the printer module's function table, found through its exported entry and
 * checked against kPrinterModuleVersion.
 */
#include "report/ui/PrinterModule.h"

#include "core/ModuleLoader.h"

namespace qmb
{

const PrinterTable* PrinterModule(QString* why)
{
    return LoadModule<PrinterTable>(QStringLiteral("printing"), QStringLiteral("The printer module"),
                                    "qmb_printer_table", kPrinterModuleVersion, why);
}

} // namespace qmb
