// The teacher's window over a journal of 100,000 records: opening it, one
// keystroke in the search field, and a record appended by a trainee (read
// from where the log ended). Figures go to bench/README.md, never into tests.

#include "core/result_record.h"
#include "teacher/journal_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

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
    QString path = dir.filePath(QStringLiteral("bonuses.bn"));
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
