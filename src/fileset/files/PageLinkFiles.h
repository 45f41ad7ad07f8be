#pragma once
// The page file qmb_page.usr (file number 30: the board byte of each of the
// 72 page groups, table PAGEGROUPS) and the link file qmb_lnk.usr (29: the
// link-card slots and analog paths of LINKINFO and the crosspoints of the 15
// card slots in LINKXPT). Types 5 and 6 use neither.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>

namespace qmb {

inline constexpr int kPageGroups = 72;
inline constexpr int kLinkBoards = 15;

/// Adds the 72 PAGEGROUPS rows of the file.
bool ReadPageFile(const QByteArray& data);
void GetPageInfo(ByteReader& in);
/// Builds qmb_page.usr; true with out empty for a type without the file.
bool WritePageFile(QByteArray& out, int sysType, Single version);
bool PutPageInfo(ByteWriter& out);

/// Changes the single LINKINFO row and adds the 15 LINKXPT rows.
bool ReadLinkFile(const QByteArray& data);
void GetLinkInfo(ByteReader& in);
/// Builds qmb_lnk.usr; true with out empty for a type without the file.
bool WriteLinkFile(QByteArray& out, int sysType, Single version);
bool PutLinkInfo(ByteWriter& out);

/// Registers the readers, writers and defaults of file numbers 29 and 30.
void RegisterPageLinkFiles();

} // namespace qmb
