#include "export/pdfreportbuilder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QByteArray still(int shade)
{
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(QColor(shade % 256, 90, 160));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int x = 0; x < 480; x += 24)
        painter.drawLine(x, 0, 480 - x, 270);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return buffer.data();
}

// 500 comments of one to several lines, every tenth a long one, each with its own still.
struct Report {
    CommentSource source;
    PDFReportBuilder::Options options;
};

Report report()
{
    Report r;
    r.source.name = u"Feature cut v12.mov"_qs;
    r.source.totalFrames = 24 * 60 * 90;
    r.options.generatedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    const QString sentence = u"The grade drifts warmer here and the dialogue sits under the music. "_qs;
    for (int i = 0; i < 500; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = 24 * 10 * i + 7;
        comment.commenter = i % 3 == 0 ? u"Ana"_qs : u"Ben"_qs;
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

int main(int argc, char **argv)
{
    // The report needs a GUI application for its fonts; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
