// Entry of the GoogleTest programs: a QCoreApplication gives the coroutines an event loop.
#include "support/drain_events.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qelt::testing::DrainEvents);
    return RUN_ALL_TESTS();
}
