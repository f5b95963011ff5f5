// Costs that the trainee feels, measured on Qt's offscreen platform with SDL's
// dummy audio driver in a scratch copy of the run folder:
//   OpenWindow/*    from the menu button's click to the activity window shown
//                   and painted (the test with its twelve questions loaded);
//   AppendRecord/*  one registration's open, append and close on a results
//                   file of one record and of about 1 GB;
//   LoadQuestions/* the twelve questions from a file of 12 and of 100,000 records;
//   StagePress      one right press in the practical control (cue and next picture).
//   RestoreMusic    the music put back into the player after a cue.
// and, in course_ticks.cpp, one tick of each study window's timer.

#include "control/practical_control_window.h"
#include "control/registration_window.h"
#include "control/theory_test_window.h"
#include "core/question_file.h"
#include "core/results_file.h"
#include "core/stages.h"
#include "course/title_pages_window.h"
#include "shell/main_window.h"
#include "slideshow/slideshow_window.h"
#include "toolkit/application.h"
#include "toolkit/message_boxes.h"

#include "run_copy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir* g_runCopy = nullptr;

// Ends the activity once it has been painted: the first paint event of the
// window marks it, and the close waits for the rest of that paint batch.
class PaintedThenClose : public QObject {
public:
    Clock::time_point painted{};
    bool done{false};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done) {
            auto* form = static_cast<tk::Form*>(watched);
            watched->removeEventFilter(this);
            QTimer::singleShot(0, form, [this, form] {
                painted = Clock::now();
                done = true;
                form->close();
            });
        }
        return false;
    }
};

// The activity window is watched from its creation on.
template <class T>
tk::Form* createWatched(tk::FormRef<T>& reference, PaintedThenClose& probe)
{
    tk::Form* form = tk::Application::createForm(reference);
    form->installEventFilter(&probe);
    return form;
}

template <class T>
void openWindow(benchmark::State& state, tk::FormRef<T>& reference)
{
    for (auto _ : state) {
        PaintedThenClose probe;
        const auto clicked = Clock::now();
        forms::dpu->launchActivity(false, [&] { return createWatched(reference, probe); });
        if (!probe.done) {
            state.SkipWithError("the window was never painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(probe.painted - clicked).count());
        // The launch released the window; the event loop would free it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_OpenWindow_Slideshow(benchmark::State& state) { openWindow(state, forms::Formtren); }
void BM_OpenWindow_TheoryTest(benchmark::State& state) { openWindow(state, forms::FormT); }
void BM_OpenWindow_PracticalControl(benchmark::State& state) { openWindow(state, forms::ZBORKA); }
void BM_OpenWindow_CourseFirst(benchmark::State& state) { openWindow(state, forms::FIRST_NAV); }
BENCHMARK(BM_OpenWindow_Slideshow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow_TheoryTest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow_PracticalControl)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow_CourseFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

// A results file of the given number of whole records; sparse, so 1 GB costs
// no disk.
QString resultsFileOf(std::int64_t records)
{
    const QString path = g_runCopy->filePath(QStringLiteral("bonuses-%1.bn").arg(records));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.resize(records * static_cast<std::int64_t>(dpu::ResultRecordSize)))
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
    return path;
}

void BM_AppendRecord(benchmark::State& state)
{
    const QString path = resultsFileOf(state.range(0));
    dpu::TResultRecord record{};
    dpu::ResultsFile file;
    for (auto _ : state) {
        file.open(path);
        file.write(record);
        file.close();
    }
    state.counters["file_bytes"] = static_cast<double>(state.range(0)) * dpu::ResultRecordSize;
    QFile::remove(path);
}
// 1 record (95 bytes) and 11,302,545 records (1,073,741,775 bytes, just under 1 GiB).
BENCHMARK(BM_AppendRecord)->Arg(1)->Arg(11302545)->Unit(benchmark::kMicrosecond);

// A question file of the given number of records: the run folder's twelve,
// repeated.
QString questionFileOf(int records)
{
    QFile source(g_runCopy->filePath(dpu::QuestionFileName));
    source.open(QIODevice::ReadOnly);
    const QByteArray twelve = source.readAll();
    const QString path = g_runCopy->filePath(QStringLiteral("query-%1.tst").arg(records));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const qint64 size = static_cast<qint64>(records) * dpu::QuestionRecordSize;
    for (qint64 written = 0; written < size;) {
        const qint64 chunk = std::min<qint64>(twelve.size(), size - written);
        file.write(twelve.constData(), chunk);
        written += chunk;
    }
    return path;
}

void BM_LoadQuestions(benchmark::State& state)
{
    const QString path = questionFileOf(static_cast<int>(state.range(0)));
    dpu::RandomGenerator random;
    for (auto _ : state) {
        dpu::QuestionDeck deck;
        dpu::QuestionFile file;
        dpu::loadQuestions(deck, file, path, random);
        benchmark::DoNotOptimize(deck);
    }
    QFile::remove(path);
}
BENCHMARK(BM_LoadQuestions)->Arg(12)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One right press of the disassembly: stage 1 to 2.
void BM_StagePress(benchmark::State& state)
{
    const dpu::PartRect& part = dpu::disassemblyRect(1);
    const int x = (part.x1 + part.x2) / 2;
    const int y = (part.y1 + part.y2) / 2;
    for (auto _ : state) {
        state.PauseTiming();
        tk::Application::createForm(forms::ZBORKA);
        state.ResumeTiming();
        forms::ZBORKA->Image1MouseDown(Qt::LeftButton, x, y);
        state.PauseTiming();
        if (forms::ZBORKA->stage() != 2)
            state.SkipWithError("the press was not taken as the right part");
        delete forms::ZBORKA;
        forms::ZBORKA = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StagePress)->Unit(benchmark::kMicrosecond);

// The music put back after a cue, as the test and the control do when they
// close: the main window's player, the real files.
void BM_RestoreMusic(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        forms::dpu->PlayCue(QStringLiteral("cashreg.wav"));
        state.ResumeTiming();
        forms::dpu->RestoreMusic();
    }
    if (!forms::dpu->MediaPlayer1.isOpen())
        state.SkipWithError("the music did not open");
}
BENCHMARK(BM_RestoreMusic)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform says so at every modal window; nothing to learn.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(u"does not support raise"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("SDL_AUDIODRIVER").isEmpty())
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Everything the program reads by bare name, in a scratch folder.
    QTemporaryDir runCopy;
    g_runCopy = &runCopy;
    enterRunCopy(runCopy);
    int boxes = 0;
    countErrorBoxes(boxes);
    tk::setInformationBoxRecorder([&](const QString&, const QString&) { ++boxes; });

    tk::Application::initialise();
    tk::Application::createForm(forms::dpu);
    tk::Application::createForm(forms::FormReg);
    forms::dpu->show();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tk::Application::destroyForms();
    return 0;
}
