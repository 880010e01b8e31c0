// The text editor on a long text: opening a 1 MB RTF file, from the call to
// open until the window is shown and painted; and the parts of it (reading the
// RTF, putting it into the window's document).
#include "LargeCompany.h"
#include "core/richtext/RichTextDocument.h"
#include "core/richtext/RtfReader.h"
#include "framework/widgets/ClEditor.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {
// Times the opening of a large RTF file in the editor, and separately the parsing and the filling
// of a text document, so that a change in the total can be traced to a part. The text is generated
// once and shared; the opening benchmark reads it from a temporary file, the other two from
// memory.
const QByteArray& largeRtf()
{
    static const QByteArray rtf = bench::makeLargeRtf();
    return rtf;
}

QString largeRtfFile()
{
    // Static, because the directory and its file are deleted with this object.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/Kundenbrief.rtf");
        QFile f(p);
        // A failed or short write yields an empty path, on which the benchmark skips itself.
        if (!f.open(QIODevice::WriteOnly) || f.write(largeRtf()) != largeRtf().size()) return QString();
        return p;
    }();
    return path;
}

void BM_EditorOpensLargeRtf(benchmark::State& state)
{
    const QString path = largeRtfFile();
    if (path.isEmpty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state) {
        ClEditor* e = openTextEditor(path);
        if (!e) {
            state.SkipWithError("the file did not open");
            return;
        }
        // Rendering into an image forces layout and painting within the measured time.
        const QImage painted = e->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        // Closing the window and handling its remaining events is not timed.
        state.PauseTiming();
        delete e;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(largeRtf().size());
}
BENCHMARK(BM_EditorOpensLargeRtf)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ReadLargeRtf(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(readRtf(largeRtf()));
}
BENCHMARK(BM_ReadLargeRtf)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_LargeRtfIntoDocument(benchmark::State& state)
{
    // Parsed before the loop, so only the filling counts.
    const RichText text = *readRtf(largeRtf());
    for (auto _ : state) {
        // A new document each time, so no iteration has to clear old text.
        QTextDocument doc;
        setDocumentRichText(doc, text);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_LargeRtfIntoDocument)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
