// Entry of the GoogleTest programs: a QCoreApplication gives the coroutines an event loop.
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// A test may end while work it left behind (a request it stopped waiting for, a reply
// scheduled for deletion) still has events queued. Running them before the next test
// lets that work finish and free itself, instead of leaking at exit or landing in the
// next test.
class DrainEvents : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainEvents);
    return RUN_ALL_TESTS();
}
