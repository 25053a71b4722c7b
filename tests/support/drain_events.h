#pragma once

// A test may end while work it left behind (a request it stopped waiting for, an aborted
// exchange resuming its caller, a reply scheduled for deletion) still has events queued.
// Running them after every test lets that work finish and free itself, instead of leaking
// at exit or landing in the next test. Each test program's main installs it.

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace qelt::testing {

class DrainEvents : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
};

} // namespace qelt::testing
