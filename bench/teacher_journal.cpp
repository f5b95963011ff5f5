// The teacher's window over a journal of 100,000 records: opening it, one
// keystroke in the search field and in the pupil's filter (with the table
// sorted too), a record appended by a trainee (read from where the log
// ended), and the look at a folder of 3,000 logs when nothing has changed.
// Figures go to bench/README.md, never into tests.

#include "core/places.h"
#include "core/result_record.h"
#include "teacher/journal_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {

constexpr int Records = 100000;

QByteArray record(int i)
{
    dpu::TResultRecord r;
    r.setTraineeName(QStringLiteral("Учень %1 Прізвище").arg(i % 600));
    r.setTraineeGroup(QStringLiteral("Б-%1").arg(i % 20));
    r.setControlDate(QStringLiteral("%1.%2.2026").arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i % 12 + 1, 2, 10, QChar(u'0')));
    r.setControlKind(i % 3 == 0 ? dpu::ControlKindTheory : i % 3 == 1 ? dpu::ControlKindDisassembly : dpu::ControlKindAssembly);
    r.Score = static_cast<std::uint8_t>(i % 13);
    const dpu::ResultRecordBytes b = r.toBytes();
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

struct BigLog {
    QTemporaryDir dir;
    QString path = dir.filePath(QLatin1String(dpu::ResultsFileName));
    BigLog()
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < Records; ++i)
            f.write(record(i));
    }
};

BigLog& bigLog()
{
    static BigLog log;
    return log;
}

void BM_TeacherOpen100k(benchmark::State& state)
{
    for (auto _ : state) {
        dpu::teacher::JournalView view;
        view.open({bigLog().path});
        benchmark::DoNotOptimize(view.visibleEntries().size());
    }
}
BENCHMARK(BM_TeacherOpen100k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TeacherSearchKey100k(benchmark::State& state)
{
    dpu::teacher::JournalView view;
    view.open({bigLog().path});
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("search"));
    int n = 0;
    for (auto _ : state)
        search->setText(n++ % 2 ? QStringLiteral("Учень 1") : QStringLiteral("Учень 12"));
}
BENCHMARK(BM_TeacherSearchKey100k)->Unit(benchmark::kMillisecond);

void BM_TeacherTraineeKeySorted100k(benchmark::State& state)
{
    dpu::teacher::JournalView view;
    view.open({bigLog().path});
    // Sorted by name, as a teacher looking for one pupil would.
    view.recordsFilter()->sort(dpu::teacher::RecordsModel::Name);
    auto* trainee = view.findChild<QLineEdit*>(QStringLiteral("trainee"));
    int n = 0;
    for (auto _ : state)
        trainee->setText(n++ % 2 ? QStringLiteral("учень 1") : QStringLiteral("учень"));
}
BENCHMARK(BM_TeacherTraineeKeySorted100k)->Unit(benchmark::kMillisecond);

void BM_TeacherAppendedRecord100k(benchmark::State& state)
{
    BigLog log;
    dpu::teacher::JournalView view;
    view.open({log.path});
    QFile f(log.path);
    f.open(QIODevice::Append);
    int i = 0;
    for (auto _ : state) {
        f.write(record(i++));
        f.flush();
        view.pollFiles();
    }
}
BENCHMARK(BM_TeacherAppendedRecord100k)->Unit(benchmark::kMillisecond);

// 30 machines x 100 pupils: a folder of 3,000 logs of a few records each.
struct ManyLogs {
    QTemporaryDir dir;
    ManyLogs()
    {
        for (int m = 0; m < 30; ++m) {
            const QString folder = dir.filePath(QStringLiteral("pc%1").arg(m));
            QDir().mkpath(folder);
            for (int p = 0; p < 100; ++p) {
                QFile f(QStringLiteral("%1/p%2.bn").arg(folder).arg(p));
                f.open(QIODevice::WriteOnly);
                for (int i = 0; i < 3; ++i)
                    f.write(record(m * 100 + p + i));
            }
        }
    }
};

void BM_TeacherIdleLook3000Files(benchmark::State& state)
{
    ManyLogs logs;
    // Folders changed this instant are searched again at each look, until
    // they are older than a coarse network clock's tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    dpu::teacher::JournalView view;
    view.open({logs.dir.path()});
    for (auto _ : state)
        view.pollFiles();
    state.counters["files"] = static_cast<double>(view.files().size());
}
BENCHMARK(BM_TeacherIdleLook3000Files)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
