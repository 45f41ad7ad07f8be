#pragma once
// How a failed expectation shows Qt's texts and the program's own values:
// as text, whole, rather than GoogleTest's bytes of each object (a QString
// was shown as its first 32 QChars, each as "2-byte object <4D-00>").
// Every test source takes this header in first (testsupport's compile
// options), so that no comparison is left to the byte printer.
#include <QtCore/qcontainerfwd.h>

#include <iosfwd>

QT_BEGIN_NAMESPACE
class QChar;
class QString;
class QVariant;
QT_END_NAMESPACE

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(QChar c, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const QStringList& l, std::ostream* os);
void PrintTo(const QVariant& v, std::ostream* os);

namespace qmb {
struct EventRecord;
struct ListItem;
struct PhoneColumn;
struct LinkChoice;
struct LinkRoute;
struct PrintBoxes;
struct InputRow;
struct CellStyle;
struct JournalContent;
struct JournalMove;
struct MoveJournal;

void PrintTo(const EventRecord& v, std::ostream* os);
void PrintTo(const ListItem& v, std::ostream* os);
void PrintTo(const PhoneColumn& v, std::ostream* os);
void PrintTo(const LinkChoice& v, std::ostream* os);
void PrintTo(const LinkRoute& v, std::ostream* os);
void PrintTo(const PrintBoxes& v, std::ostream* os);
void PrintTo(const InputRow& v, std::ostream* os);
void PrintTo(const CellStyle& v, std::ostream* os);
void PrintTo(const JournalContent& v, std::ostream* os);
void PrintTo(const JournalMove& v, std::ostream* os);
void PrintTo(const MoveJournal& v, std::ostream* os);
} // namespace qmb
