#pragma once
// Reading a file whose name comes from outside (a teacher's question file, a
// setting, a trainee's details log): whatever is at the name must not stall
// or flood the reader. A FIFO, a device, a socket or a folder is refused on
// the opened descriptor without waiting for a writer; a file larger than the
// caller's bound is refused unread; and what is read ends at the size the
// file had when it was opened, so a file that grows meanwhile (a writer
// appending, a link swapped for /dev/zero) never takes more. The callers say
// in their own words why a file was refused.

#include <QByteArray>
#include <QString>

namespace dpu {

class BoundedFile {
public:
    // Why open() refused the file.
    enum class Refusal {
        None,
        BadName,     // empty, or a NUL inside (errorNumber() EINVAL)
        System,      // the open or its fstat failed: errorNumber()
        Link,        // a symbolic link where links are refused
        NotRegular,  // a folder, FIFO, device or socket: mode() says which
        TooLarge,    // larger than the bound: size() says how large
    };
    enum class Links { Follow, Refuse };

    BoundedFile() = default;
    ~BoundedFile();
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    // Opens a regular file of at most maxSize bytes for reading. False with
    // refusal() set otherwise.
    bool open(const QString& path, qint64 maxSize, Links links = Links::Follow);
    void close();

    Refusal refusal() const { return m_refusal; }
    int errorNumber() const { return m_errorNumber; }
    unsigned mode() const { return m_mode; }
    // The size stated when the file was opened: nothing past it is read.
    qint64 size() const { return m_size; }

    // The rest of the file up to the stated size (less when it shrank
    // meanwhile); false with errno set on a read error.
    bool readAll(QByteArray& bytes);
    // The next line with its '\n', at most maxLength bytes of it (a longer
    // line comes in pieces); 0 at the end, -1 with errno set on an error.
    qint64 readLine(char* into, qint64 maxLength);
    // Whether everything up to the stated size has been read.
    bool atEnd() const { return m_begin == m_end && m_left == 0; }

private:
    bool refuse(Refusal why, int errorNumber = 0);
    qint64 fill();

    int m_fd{-1};
    Refusal m_refusal{Refusal::None};
    int m_errorNumber{0};
    unsigned m_mode{0};
    qint64 m_size{0};
    qint64 m_left{0};  // bytes of the stated size not yet taken from the file
    QByteArray m_buffer;
    qint64 m_begin{0};
    qint64 m_end{0};
};

}  // namespace dpu
