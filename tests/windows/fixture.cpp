#include "tests/windows/fixture.h"

#include "toolkit/controls.h"
#include "toolkit/message_boxes.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace {

// The windows a test still waits for: each one's poll and the line that waits.
struct Awaited {
    QPointer<QTimer> poll;
    std::source_location where;
};
std::vector<Awaited> awaited;

std::string placeOf(const std::source_location& where)
{
    return QFileInfo(QString::fromUtf8(where.file_name())).fileName().toStdString() + ":" +
           std::to_string(where.line());
}

}  // namespace

void WindowTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // Everything the program reads by bare name, but never the real results log.
    const QDir run(QStringLiteral(DPU_RUN_DIR));
    for (const QString& name : run.entryList(QDir::Files)) {
        // The programs (dpu, the tools, the teacher's window) are never run
        // here, and copied for every test they would be most of the copying.
        if (QFileInfo(run.filePath(name)).isExecutable())
            continue;
        // Only read on a high-density screen; copied for every test, they
        // would more than double the copying.
        if (name.contains(u"@2x.") && qApp->devicePixelRatio() <= 1)
            continue;
        QFile::copy(run.filePath(name), m_dir.filePath(name));
    }
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    tk::setErrorBoxRecorder([this](const QString& c, const QString& t) {
        m_errors.push_back({c, t});
        insideBox();
    });
    tk::setInformationBoxRecorder([this](const QString& c, const QString& t) {
        m_infos.push_back({c, t});
        insideBox();
    });
    tk::setQuestionBoxRecorder([this](const QString& c, const QString& t) {
        m_questions.push_back({c, t});
        insideBox();
        return false;
    });
}

void WindowTest::TearDown()
{
    for (const Awaited& a : awaited) {
        if (a.poll && a.poll->isActive())
            ADD_FAILURE() << "the window awaited by whenShown at " << placeOf(a.where) << " was never shown";
        delete a.poll.data();
    }
    awaited.clear();
    tk::Application::destroyForms();
    forms::dpu = nullptr;
    forms::FormReg = nullptr;
    tk::setErrorBoxRecorder({});
    tk::setInformationBoxRecorder({});
    tk::setQuestionBoxRecorder({});
    QDir::setCurrent(m_previousDir);
}

void WindowTest::startProgram()
{
    tk::Application::initialise();
    // As main() does, with the player's clock handed to the test before the
    // music starts.
    auto* main = new forms::Tdpu();
    main->MediaPlayer1.setClock([this] { return m_now; });
    forms::dpu = main;
    tk::Application::adopt(main);
    tk::Application::setMainForm(main);
    main->create();
    tk::Application::createForm(forms::FormReg);
}

void WindowTest::insideBox()
{
    static bool inBox = false;
    if (inBox)
        return;
    inBox = true;
    if (m_insideBox)
        m_insideBox();
    std::vector<QPointer<tk::Timer>> running;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (tk::Timer* timer : window->findChildren<tk::Timer*>()) {
            if (timer->enabled())
                running.emplace_back(timer);
        }
    }
    for (const QPointer<tk::Timer>& timer : running) {
        // An earlier tick may have stopped or deleted it.
        if (timer && timer->enabled())
            timer->tick();
    }
    inBox = false;
}

void WindowTest::doubleClick(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}

QByteArray WindowTest::readRunFile(const QString& name) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WindowTest::whenShownImpl(std::function<QWidget*()> window, std::function<void()> action,
                               std::source_location where)
{
    auto* poll = new QTimer;
    poll->setInterval(2);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, waited, where, window = std::move(window), action = std::move(action)] {
        QWidget* w = window();
        if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) {
            if (waited.elapsed() < ShowDeadlineMs)
                return;
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the window awaited by whenShown at " << placeOf(where)
                          << " was not shown as the modal window within " << ShowDeadlineMs / 1000 << " s"
                          << (w && w->isVisible() ? " (it is shown, under another modal window)" : "");
            // Hidden, every modal window's loop ends, and with it the test.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->isModal())
                    top->hide();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        action();
    });
    awaited.push_back({poll, where});
    poll->start();
}
