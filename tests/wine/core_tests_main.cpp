// main() of the core tests built for Windows. There is no fork() there: a
// case that needs another program holding the results log's lock, or other
// writers appending beside it, starts this program again, and that copy only
// holds the lock or appends its records.

#include "tests/core/results_file_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication application{argc, argv};
    if (const int held = logtest::holdLockForParent(); held >= 0)
        return held;
    if (const int appended = logtest::appendRecordsForParent(); appended >= 0)
        return appended;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
