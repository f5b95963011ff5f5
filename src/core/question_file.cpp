#include "core/question_file.h"
#include "core/platform.h"

#include "core/io_error.h"

#include <QFile>

#include <cerrno>

namespace dpu {

QuestionFile::~QuestionFile()
{
    if (m_fd >= 0)
        os::close(m_fd);
}

void QuestionFile::open(const QString& path)
{
    close();
    const QByteArray name = os::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        throw InOutError{InOutError::InvalidFilename};
    int fd;
    do {
        fd = os::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw InOutError::fromErrno(errno);
    // A FIFO or a device would block the reads (the window's thread) or never
    // end: only a regular file is a question file, told as access denied.
    FileStat st {};
    if (os::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        os::close(fd);
        throw InOutError{InOutError::FileAccessDenied};
    }
    os::setBlocking(fd);
    m_fd = fd;
}

void QuestionFile::read(TQuestionRecord& record)
{
    if (m_fd < 0)
        throw InOutError{InOutError::FileAccessDenied};
    QuestionRecordBytes bytes = record.toBytes();
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = os::read(m_fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw InOutError::fromErrno(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > 0)
        record = TQuestionRecord::fromBytes(bytes);
    if (got < bytes.size())
        throw InOutError{InOutError::ReadBeyondEndOfFile};
}

void QuestionFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    os::close(fd);  // read only from: nothing of ours is lost if this fails
}

void loadQuestions(QuestionDeck& deck, QuestionFile& file, const QString& path, RandomGenerator& random)
{
    for (int i = 0; i < QuestionCount; ++i)
        deck.SlotPool[i] = static_cast<std::uint8_t>(i);
    deck.PoolTop = QuestionCount - 1;

    struct CloseWhenDone {
        QuestionFile& file;
        ~CloseWhenDone() { file.close(); }
    } closeWhenDone{file};

    file.open(path);
    for (int j = 0; j < QuestionCount; ++j) {
        // The draw lies below PoolTop: the last free position is taken only
        // by the last draw, as the program has always shuffled.
        deck.DrawnPos = static_cast<std::int32_t>(random.drawBelow(static_cast<std::uint32_t>(deck.PoolTop)));
        file.read(deck.Questions[deck.SlotPool[deck.DrawnPos]]);
        deck.SlotPool[deck.DrawnPos] = deck.SlotPool[deck.PoolTop];
        --deck.PoolTop;
    }
    file.close();
    for (int i = 0; i < QuestionCount; ++i) {
        deck.RightAnswers[i] = takeRightAnswerMark(deck.Questions[i]);
        // The question is one line and each answer one button: a line break
        // or another control character is shown as a space.
        for (auto* field : {&deck.Questions[i].Question, &deck.Questions[i].Answer1, &deck.Questions[i].Answer2,
                            &deck.Questions[i].Answer3})
            for (std::size_t c = 0; c < field->length; ++c)
                if (static_cast<unsigned char>(field->chars[c]) < 0x20 || field->chars[c] == '\x7f')
                    field->chars[c] = ' ';
    }
}

}  // namespace dpu
