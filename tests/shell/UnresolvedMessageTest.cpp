// The message of a folder a recovery left as it lay, as the user sees it: at
// 11 points on a 768-pixel screen it fits, with its buttons in reach, and
// its lists of files are in its details, whole, where they can be copied.
#include "core/State.h"
#include "core/ui/QtMessages.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileVersion.h"
#include "fileset/ReceivedSet.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetChoice.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <map>

namespace unresolved_message {

using namespace qmb;

/// The files of a set of type 4 in format 5.08 by their numbers (0 the
/// header), each of which passes the set's checks and holds the tag.
std::map<int, QByteArray> SetOf(const QByteArray& tag)
{
    constexpr Single v = 5.08f;
    std::map<int, QByteArray> f;
    for (int n = 1; n <= kMaxFileNo; ++n) {
        if (!FileIsUsed(n, 4, v))
            continue;
        const QByteArray mark = tag + ' ' + QByteArray::number(n);
        const bool events = (n >= 17 && n <= 24) || (n >= 41 && n <= 48);
        const int length = events ? 18 : FormatFileLength(n, 4, v);
        QByteArray bytes(length, '\0');
        bytes[0] = char(FileVersionByte(n, 4, v));
        bytes.replace(1, mark.size(), mark);
        if (events)
            bytes[length - 1] = char(0xFF);
        f[n] = bytes;
    }
    QByteArray h = tag + "\r\n01/02/26\r\n03:04:05\r\nTYSystem\r\n";
    for (int line = 0; line < 29; ++line)
        h += "0\r\n";
    f[0] = h + "Enhanced\r\nR5.08\r\n";
    return f;
}

QString FinalName(int n) { return n == 0 ? kHeaderFile : UsrFileName(n); }
QString TwinName(int n) { return n == 0 ? kHeaderTmpFile : TmpFileName(n); }

TEST(UnresolvedMessage, FitsTheScreenAtElevenPointsWithItsListsInItsDetails)
{
    test::ContextGuard guard;
    guard.allowErrors(); // the files set aside without their journal are reported
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(11);
    QApplication::setFont(larger);

    // A format 5.08 set over its own earlier one, the commit cut off with
    // every old file set aside and half the new ones in place, its journal lost.
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Controller sets/North building/";
    ASSERT_TRUE(QDir().mkpath(folder));
    quint32 random = 0x271a6ecb;
    for (const auto& [n, bytes] : SetOf("old"))
        test::PutFile(folder + AsideName(FinalName(n), random++), bytes);
    // The header and every other new file in place, the rest twins still.
    for (const auto& [n, bytes] : SetOf("new"))
        test::PutFile(folder + (n != 0 && n % 2 ? TwinName(n) : FinalName(n)), bytes);

    QtMessages messages;
    Ctx().messages = &messages;
    int height = 0, room = 0, labelHeight = 0;
    QString shown, details;
    QStringList buttons;
    test::ModalDriver driver;
    driver.then(QString(), [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        height = box->frameGeometry().height();
        room = box->screen()->availableGeometry().height();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            labelHeight = label->height();
        }
        details = box->detailedText();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // Left as it lies.
        box->reject();
    });
    driver.start();
    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    Ctx().messages = &guard.messages;
    QApplication::setFont(font);
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);

    EXPECT_GT(height, 0);
    EXPECT_LE(height, room) << "the message is taller than the screen";
    EXPECT_LE(labelHeight, room / 2);
    // No file is named in the text itself: they are listed in the details,
    // each whole.
    EXPECT_FALSE(shown.contains(".bak")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(kHeaderTmpFile)) << shown.toStdString();
    EXPECT_TRUE(details.contains(AsideName(FinalName(1), 0x271a6ecb + 1))) << details.toStdString();
    EXPECT_TRUE(details.contains("The files the save wrote lie in")) << details.toStdString();
    EXPECT_TRUE(buttons.contains(kPutBackEarlierSet)) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(kKeepSavedSet)) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(kLeaveAsTheyAre)) << buttons.join(", ").toStdString();
    EXPECT_EQ(test::FileBytes(folder + kHeaderFile), SetOf("new").at(0)) << "nothing was changed";
}

} // namespace unresolved_message
