/*
 * Runs the registration functions of the file modules it includes, one after another, and fills
 * one service hook on the way. A further module joins by adding its include and its call here.
 */
#include "fileset/files/RegisterAll.h"

#include "fileset/FileSetServices.h"
#include "fileset/SystemFile.h"

#include "fileset/files/BoardFiles.h"
#include "fileset/files/EventFiles.h"
#include "fileset/files/GraphicsFiles.h"
#include "fileset/files/InputFiles.h"
#include "fileset/files/PageLinkFiles.h"
#include "fileset/files/RelayFile.h"
#include "fileset/files/SchedDateFile.h"
#include "fileset/files/CBInputMapFile.h"
#include "fileset/files/CardDataFile.h"
#include "fileset/files/MessageSignExport.h"
#include "fileset/files/MessageSignFiles.h"
#include "fileset/files/MusicGroupFile.h"
#include "fileset/files/NamesFile.h"
#include "fileset/files/RAListFiles.h"
#include "fileset/files/VoiceChipFile.h"
#include "fileset/files/VoiceVolumeFile.h"

namespace qmb {

void RegisterAllFileHandlers()
{
    RegisterSystemFile();
    // This is a hook, not a numbered file handler. The lambda captures nothing and passes its
    // three arguments on to the function of the same name, so it stays usable after this function
    // returns.
    FileSetHooks().CreateOstrelFile = [](const QString& f, const SlotLetterArray& l, int t) { return CreateOstrelFile(f, l, t); };
    RegisterBoardFiles();
    RegisterEventFiles();
    RegisterSchedDateFile();
    RegisterRelayFile();
    RegisterGraphicsFiles();
    RegisterInputFiles();
    RegisterPageLinkFiles();
    RegisterNamesFiles();
    RegisterMessageSignFiles();
    RegisterMusicGroupFiles();
    RegisterVoiceChipFiles();
    RegisterCBInputMapFiles();
    RegisterVoiceVolumeFiles();
    RegisterCardDataFiles();
    RegisterRAListFiles();
}

} // namespace qmb
