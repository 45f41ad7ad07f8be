#include "app/Commands.h"

#include "connect/ui/ConnectCommands.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallCommands(frmMaine& main)
{
    InstallFileNewConvert(main);
    InstallFileOpenSave(main);
    InstallConnectCommands(main);
}

} // namespace qmb
