#pragma once
// The user's way back from a folder a recovery left as it lay: its decision
// lives among the recovery's parts (recovery/Choices.h), what it reads of
// the folder in its snapshot (recovery/FolderSnapshot.h), and Open offers
// it through the recovery's front. This header names both for the program's
// other parts.
#include "fileset/recovery/Choices.h"
#include "fileset/recovery/FolderSnapshot.h"
