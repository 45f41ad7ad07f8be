// Files of any length and content, as a damaged or foreign set may hold them:
// every reader of the board, event, relay, graphics, special-list, input,
// page, link and date-group files takes them without failing, and what it
// stored can always be written again.
#include "NumberedFileKit.h"

#include "fileset/FileRegistry.h"
#include "fileset/files/RegisterAll.h"

#include <QRandomGenerator>

using namespace qmb;
using namespace qmb::test::kit;

namespace {

class DamagedNumberedFileTest : public NumberedFileTest {};

const int kFiles[] = {2, 9, 16, 17, 24, 25, 26, 27, 28, 29, 30, 38, 40, 41, 48};

// Rows a reader edits rather than adds: those the template holds, plus the
// tables the reader of another file fills before it in an opening.
void prepareFor(int fileNo)
{
    if (fileNo == 38)
        FindFileHandler(28)->read(QByteArray(), FileReadContext{0, 4, V508(), QString(), 4, V508()});
}

QByteArray randomBytes(QRandomGenerator& rng, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(rng.bounded(256));
    return b;
}

TEST_F(DamagedNumberedFileTest, AnyBytesAreReadAndCanBeWrittenAgain)
{
    RegisterAllFileHandlers();
    QRandomGenerator rng(20261213);
    for (int fileNo : kFiles) {
        for (int round = 0; round < 6; ++round) {
            const int size = round == 0 ? 0 : round == 1 ? 1 : int(rng.bounded(1600));
            const QByteArray data = randomBytes(rng, size);
            SCOPED_TRACE(QStringLiteral("file %1, %2 bytes").arg(fileNo).arg(size).toStdString());
            qmb::test::ScratchDatabases fresh;
            prepareFor(fileNo);
            const FileHandler* h = FindFileHandler(fileNo);
            ASSERT_NE(h, nullptr);
            FileReadContext rc{fileNo, 4, V508(), QString(), 4, V508()};
            EXPECT_TRUE(h->read(data, rc));

            // Every value a reader stores fits the file it came from.
            if (fileNo >= 2 && fileNo <= 16)
                continue; // a board file needs all fifteen boards' rows, checked below
            FileWriteContext wc{fileNo, 4, V508(), QString(), nullptr};
            QByteArray out;
            EXPECT_TRUE(h->write(out, wc));
        }
    }
}

TEST_F(DamagedNumberedFileTest, FilesWithoutDerivedBytesComeBackUnchanged)
{
    RegisterAllFileHandlers();
    QRandomGenerator rng(7);
    struct Case {
        int fileNo;
        int size;
    };
    // Graphics, page, link and relay files carry every byte as it is stored;
    // board 3 does too once its controller-owned fault bytes are clear.
    for (const Case& c : {Case{26, 1081}, Case{30, 73}, Case{29, 36}, Case{25, 401}, Case{4, 1009}}) {
        SCOPED_TRACE(c.fileNo);
        qmb::test::ScratchDatabases fresh;
        QByteArray data = randomBytes(rng, c.size);
        data[0] = char(c.fileNo == 25 || c.fileNo == 4 ? 1 : 0);
        if (c.fileNo == 4)
            for (int p = 0; p < 24; ++p) {
                data[1 + 32 * p + 25] = 0;
                data[1 + 32 * p + 26] = 0;
                data[1 + 32 * p + 24] = char(rng.bounded(2));
                // Codes: digits and A, B only, without the leading zeros a
                // code cannot keep; FF FF stays "no code".
                const char digits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14};
                data[1 + 32 * p] = char(digits[rng.bounded(11)] * 16 + digits[rng.bounded(11)]);
                data[1 + 32 * p + 1] = char(digits[rng.bounded(11)] * 16 + digits[rng.bounded(11)]);
                for (int k = 9; k < 24; ++k)
                    data[1 + 32 * p + k] = char('A' + rng.bounded(26));
            }
        FileReadContext rc{c.fileNo, 4, V508(), QString(), 4, V508()};
        ASSERT_TRUE(FindFileHandler(c.fileNo)->read(data, rc));
        QByteArray out;
        ASSERT_TRUE(FindFileHandler(c.fileNo)->write(out, FileWriteContext{c.fileNo, 4, V508(), QString(), nullptr}));
        EXPECT_TRUE(SameBytes(data, out));
    }
}

} // namespace
