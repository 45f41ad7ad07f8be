// Test program entry: a QApplication (offscreen) around GoogleTest, in
// folders of the program's own (see OwnFolders.h); a program that walks the
// windows gets a home named as a user's is (see UsualHome.h).
#include "support/OwnFolders.h"
#include "support/UsualHome.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    qmb::test::OwnFolders folders;
    if (!folders.isValid()) {
        std::fputs("cannot make the test's own folders\n", stderr);
        return 1;
    }
    if (qmb::test::UsualHomeWanted())
        qmb::test::EnterUsualHome();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
