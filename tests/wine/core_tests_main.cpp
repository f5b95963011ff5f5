// main() of the core tests built for Windows. There is no fork() there: a
// case that needs another program holding the results log's lock starts this
// program again (logtest::LockHolder), and that copy only holds the lock.

#include "tests/core/results_file_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication application{argc, argv};
    if (const int held = logtest::holdLockForParent(); held >= 0)
        return held;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
