// The one reading of a file named from outside: what is refused before a byte
// is read, and that nothing past the size at the opening is ever taken.

#include "core/bounded_read.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using dpu::BoundedFile;
using Refusal = dpu::BoundedFile::Refusal;

class BoundedRead : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile f{path(name)};
        ASSERT_TRUE(f.open(mode));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};

TEST_F(BoundedRead, WhatIsNoSmallRegularFileIsRefusedUnread)
{
    write("big", QByteArray(101, 'x'));
    write("small", "abc");
    ASSERT_TRUE(QDir{m_dir.path()}.mkdir("folder"));
    struct Case {
        QString path;
        qint64 bound;
        BoundedFile::Links links;
        Refusal refusal;
    };
    std::vector<Case> cases = {
        {path("big"), 100, BoundedFile::Links::Follow, Refusal::TooLarge},
        {path("folder"), 100, BoundedFile::Links::Follow, Refusal::NotRegular},
        {path("none"), 100, BoundedFile::Links::Follow, Refusal::System},
        {QString{}, 100, BoundedFile::Links::Follow, Refusal::BadName},
        // A NUL would cut the name to another file's.
        {path("small") + QChar{0} + "tail", 100, BoundedFile::Links::Follow, Refusal::BadName},
    };
#ifndef _WIN32
    // A FIFO without a writer would block an open that waits for one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    ASSERT_TRUE(QFile::link(path("small"), path("link")));
    cases.push_back({path("fifo"), 100, BoundedFile::Links::Follow, Refusal::NotRegular});
    cases.push_back({path("zero"), 100, BoundedFile::Links::Follow, Refusal::NotRegular});
    cases.push_back({path("link"), 100, BoundedFile::Links::Refuse, Refusal::Link});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        BoundedFile file;
        EXPECT_FALSE(file.open(c.path, c.bound, c.links));
        EXPECT_EQ(file.refusal(), c.refusal);
        QByteArray bytes = "left";
        EXPECT_TRUE(file.readAll(bytes));
        EXPECT_TRUE(bytes.isEmpty());
    }
    BoundedFile file;
    EXPECT_FALSE(file.open(path("none"), 100));
    EXPECT_EQ(file.errorNumber(), ENOENT);
    EXPECT_FALSE(file.open(path("big"), 100));
    EXPECT_EQ(file.size(), 101);
    // The bound itself is allowed, and a link is followed unless refused.
    ASSERT_TRUE(file.open(path("big"), 101));
#ifndef _WIN32
    ASSERT_TRUE(file.open(path("link"), 3));
    QByteArray bytes;
    ASSERT_TRUE(file.readAll(bytes));
    EXPECT_EQ(bytes, "abc");
#endif
}

// A writer appending while the file is read (or a file swapped for an endless
// one) gives no more than the size at the opening, line by line or whole.
TEST_F(BoundedRead, NothingPastTheSizeAtTheOpeningIsRead)
{
    write("log", "one\ntwo\nthr");
    BoundedFile whole;
    BoundedFile lines;
    ASSERT_TRUE(whole.open(path("log"), 1000));
    ASSERT_TRUE(lines.open(path("log"), 1000));
    char buffer[16];
    ASSERT_EQ(lines.readLine(buffer, sizeof buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "one\n");
    write("log", "ee\nfour\n" + QByteArray(200000, 'x'), QIODevice::Append);

    QByteArray bytes;
    ASSERT_TRUE(whole.readAll(bytes));
    EXPECT_EQ(bytes, "one\ntwo\nthr");
    EXPECT_TRUE(whole.atEnd());

    // A line longer than the room given comes in pieces; the last one, cut at
    // the size at the opening, without its newline.
    ASSERT_EQ(lines.readLine(buffer, 2), 2);
    EXPECT_EQ(QByteArray(buffer, 2), "tw");
    ASSERT_EQ(lines.readLine(buffer, sizeof buffer), 2);
    EXPECT_EQ(QByteArray(buffer, 2), "o\n");
    ASSERT_EQ(lines.readLine(buffer, sizeof buffer), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "thr");
    EXPECT_TRUE(lines.atEnd());
    EXPECT_EQ(lines.readLine(buffer, sizeof buffer), 0);
}

// Lines that cross the reader's own buffer come whole, and the rest after a
// line is still there for readAll.
TEST_F(BoundedRead, LinesAcrossTheBufferAndTheRestAfterThem)
{
    const QByteArray first = QByteArray(70000, 'a') + '\n';
    const QByteArray second = QByteArray(70000, 'b') + '\n';
    write("log", first + second + "tail");
    BoundedFile file;
    ASSERT_TRUE(file.open(path("log"), 1 << 20));
    QByteArray buffer(100000, Qt::Uninitialized);
    ASSERT_EQ(file.readLine(buffer.data(), buffer.size()), first.size());
    EXPECT_EQ(buffer.left(first.size()), first);
    ASSERT_EQ(file.readLine(buffer.data(), 10), 10);
    QByteArray rest;
    ASSERT_TRUE(file.readAll(rest));
    EXPECT_EQ(rest, second.mid(10) + "tail");
}

}  // namespace
