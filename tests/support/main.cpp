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
    const int result = RUN_ALL_TESTS();
    // A run of several cases (a group of them, cmake/QmbGroupTests.cmake)
    // in which every case was skipped, and none failed, ends with the status
    // QMB_ALL_SKIPPED_STATUS names, which CTest reads as skipped: gtest's own
    // output cannot tell CTest so, as one skipped case among others that pass
    // or fail shows the same line.
    const int skipped = qEnvironmentVariableIntValue("QMB_ALL_SKIPPED_STATUS");
    const auto& unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && skipped != 0 && unit.failed_test_count() == 0 && unit.successful_test_count() == 0
        && unit.skipped_test_count() > 0)
        return skipped;
    return result;
}
