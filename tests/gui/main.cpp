// Entry of the GUI tests: a QApplication, as the program's host starts, on the offscreen
// platform (unless the environment names another), so that the real QML window renders
// without a display. What a closed window leaves queued runs after each test.
#include "support/drain_events.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qelt::testing::DrainEvents);
    return RUN_ALL_TESTS();
}
