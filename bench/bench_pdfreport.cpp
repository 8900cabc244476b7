/*
 * Times the PDF report of a 500-comment review with a still for each comment, on its own and
 * against img2pdf. One made-up report feeds both benchmarks and is built before their loops, so
 * drawing and encoding the stills is not timed. The first benchmark derives the time per page from
 * the page count. The second also writes the report to a file and sets its time and size against
 * img2pdf's output for the same JPEG bytes.
 */
#include "export/pdfreportbuilder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Makes a JPEG of 480 by 270. The red channel repeats after 256 stills, so shades 0 and 256 share
// a background and only the number drawn on it tells them apart.
QByteArray still(int shade)
{
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(QColor(shade % 256, 90, 160));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int x = 0; x < 480; x += 24)
        painter.drawLine(x, 0, 480 - x, 270);
    // Every still differs from every other.
    painter.drawText(QRect(0, 0, 480, 270), Qt::AlignCenter, QString::number(shade));
    // Painting has to be finished before the image is saved below.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The quality the still renderer uses.
    image.save(&buffer, "JPEG", 72);
    return buffer.data();
}

// 500 comments of one to several lines, every tenth a long one, each with its own still.
struct Report {
    // Each comment's frame is also the key of its still in the options, so the two must be filled
    // together.
    CommentSource source;
    PDFReportBuilder::Options options;
};

Report report()
{
    Report r;
    r.source.name = u"Feature cut v12.mov"_qs;
    // 129,600 frames, enough for the last comment: number 499 is at 24 * 10 * 499 + 7 = 119,767.
    r.source.totalFrames = 24 * 60 * 90;
    // A fixed date, so that the report does not change from one run to the next.
    r.options.generatedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    const QString sentence = u"The grade drifts warmer here and the dialogue sits under the music. "_qs;
    for (int i = 0; i < 500; ++i) {
        ReviewComment comment;
        comment.index = i;
        // Frames are 240 apart and never repeat. Two comments on one frame would share a key in
        // the stills, and the later still would replace the earlier.
        comment.frame = 24 * 10 * i + 7;
        comment.commenter = i % 3 == 0 ? u"Ana"_qs : u"Ben"_qs;
        // Comment 7 gets 1 + 7 % 4 = 4 sentences, comment 8 gets 1, and comment 10, as a tenth
        // one, gets 12.
        comment.text = sentence.repeated(i % 10 == 0 ? 12 : 1 + i % 4);
        comment.completed = i % 5 == 0;
        comment.isReply = i % 7 == 0;
        r.source.comments.append(comment);
        r.options.stills.insert(comment.frame, PDFReportBuilder::Still{still(i), QSize(480, 270)});
    }
    return r;
}

} // namespace

static void BM_PDFReport500WithStills(benchmark::State &state)
{
    const Report r = report();
    qint64 pages = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = PDFReportBuilder::build(r.source, r.options);
        if (!pdf) {
            state.SkipWithError("the report could not be built");
            return;
        }
        // Every pass builds from the same input, so one page count is enough. It is asked for
        // again only while it is still 0, as after a thumbnail that could not be made.
        if (pages == 0) {
            const auto thumbnail = PDFReportBuilder::firstPageThumbnail(*pdf, 150);
            pages = thumbnail ? thumbnail->pageCount : 0;
        }
        benchmark::DoNotOptimize(pdf->size());
    }
    state.counters["pages"] = static_cast<double>(pages);
    // Seconds per page: the report's time divided by its pages.
    state.counters["per_page"] = benchmark::Counter(static_cast<double>(pages),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_PDFReport500WithStills)->Unit(benchmark::kMillisecond);

// The yardstick: img2pdf putting the same 500 JPEGs in a PDF, one page each, without touching
// their bytes, timed in the same run with the two interleaved. The report's time (with writing
// its file) and size are given as ratios to it; targets: size at most 1.1, time at most 1.2.
static void BM_PDFReportAgainstImg2pdf(benchmark::State &state)
{
    // An empty path means the tool is not installed; the benchmark is then skipped rather than run
    // without its yardstick.
    const QString img2pdf = QStandardPaths::findExecutable(u"img2pdf"_qs);
    QTemporaryDir folder;
    if (img2pdf.isEmpty() || !folder.isValid()) {
        state.SkipWithError("img2pdf is missing (scripts/packages test installs it)");
        return;
    }
    const Report r = report();
    QStringList arguments;
    for (const ReviewComment &comment : r.source.comments) {
        // The frame is padded to eight digits, so frame 247 becomes still-00000247.jpg and the
        // names sort in frame order.
        const QString path = folder.filePath(u"still-%1.jpg"_qs.arg(comment.frame, 8, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(r.options.stills.value(comment.frame).jpeg) < 0) {
            state.SkipWithError("the stills could not be written");
            return;
        }
        arguments.append(path);
    }
    const QString yardstickPath = folder.filePath(u"img2pdf.pdf"_qs);
    arguments << u"-o"_qs << yardstickPath;

    // Both times are summed over all passes, while the byte count is simply that of the last
    // report.
    qint64 yardstickNanoseconds = 0;
    qint64 reportNanoseconds = 0;
    qint64 reportBytes = 0;
    for (auto _ : state) {
        QElapsedTimer reportTimer;
        reportTimer.start();
        const std::optional<QByteArray> pdf = PDFReportBuilder::build(r.source, r.options);
        QFile file(folder.filePath(u"report.pdf"_qs));
        // The order matters: the report is tested before it is dereferenced, and a short write
        // counts as a failure.
        if (!pdf || !file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size()) {
            state.SkipWithError("the report could not be built");
            return;
        }
        // Closing flushes what QFile still buffers, so the time read next includes handing over
        // the whole file.
        file.close();
        reportNanoseconds += reportTimer.nsecsElapsed();
        reportBytes = pdf->size();

        // img2pdf is kept out of the benchmark's own time and measured by a separate timer, which
        // includes starting the process.
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(img2pdf, arguments);
        // The exit code is read only if the process ended within the 120 seconds.
        const bool done = process.waitForFinished(120000) && process.exitCode() == 0;
        yardstickNanoseconds += timer.nsecsElapsed();
        state.ResumeTiming();
        // Checked only after timing has resumed, because timing cannot be resumed once an error is
        // reported.
        if (!done) {
            state.SkipWithError("img2pdf failed");
            return;
        }
    }
    const double yardstickBytes = static_cast<double>(QFileInfo(yardstickPath).size());
    // The mean for one pass: 6e9 ns over 3 passes is 2 s, shown as 2,000 ms.
    const double yardstickSeconds =
        static_cast<double>(yardstickNanoseconds) / 1e9 / static_cast<double>(state.iterations());
    state.counters["img2pdf_ms"] = yardstickSeconds * 1000;
    state.counters["bytes"] = static_cast<double>(reportBytes);
    state.counters["img2pdf_bytes"] = yardstickBytes;
    state.counters["size_ratio"] = static_cast<double>(reportBytes) / yardstickBytes;
    // Both sums cover the same passes, so their ratio is also that of the means. Below 1 the
    // report is the faster.
    state.counters["time_ratio"] = static_cast<double>(reportNanoseconds) / static_cast<double>(yardstickNanoseconds);
}
// The five seconds count the report's time only, as img2pdf runs while timing is paused; the whole
// run takes longer.
BENCHMARK(BM_PDFReportAgainstImg2pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

int main(int argc, char **argv)
{
    // The report needs a GUI application for its fonts; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize removes the flags it knows from the arguments, so what is left over is a mistyped
    // or unknown one and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
