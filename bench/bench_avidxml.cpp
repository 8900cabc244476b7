/*
 * Measures the Avid locator XML reader for speed, and the peak memory of that reader beside the
 * tab-separated locator and CSV readers. Generator functions build each input in memory before the
 * measured loop starts. The speed benchmarks parse in this process, while the memory ones pass a
 * closure to reportMemory, which has peakGrowthMiB run it in a forked child and publishes the
 * growth as a counter.
 */
#include "review/avidlocatorreader.h"
#include "review/csvreader.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

const FrameRate &rate25()
{
    // Picked by position: timecode() counts 25 frames to the second, so this entry has to be the
    // matching rate.
    return FrameRate::all()[2];
}

QByteArray timecode(int frame)
{
    char text[32] = {};
    // At 25 frames a second an hour is 90000 frames and a minute 1500. Hours start at 1, so frame
    // 1510 gives 01:01:00:10, and a million records end within hour 12.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", 1 + frame / 90000, frame / 1500 % 60, frame / 25 % 60,
                  frame % 25);
    return text;
}

QByteArray note(int i)
{
    return "Note " + QByteArray::number(i) + " about the colour";
}

// An Avid locator XML export: one record per locator with its timecode, comment and user.
QByteArray locatorXML(int records)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Avid:StreamItems xmlns:Avid=\"urn:x\">\n";
    out.reserve(qsizetype(records) * 330);
    // Writes one property as two sibling elements, the key first and its value second.
    const auto pair = [&out](const QByteArray &name, const QByteArray &value) {
        out += "<AvProp id=\"ATTR\" name=\"OMFI:ATTB:Name\" type=\"string\">" + name + "</AvProp>";
        out += "<AvProp id=\"ATTR\" name=\"OMFI:ATTB:StringAttribute\" type=\"string\">" + value + "</AvProp>";
    };
    for (int i = 0; i < records; ++i) {
        out += "<AvClass id=\"ATTR\">";
        pair("_ATN_CRM_TC", timecode(i));
        pair("_ATN_CRM_COM", note(i));
        pair("_ATN_CRM_USER", "Ana");
        out += "</AvClass>\n";
    }
    return out + "</Avid:StreamItems>\n";
}

// Each line has eight tab-separated fields, the seventh of them empty, and ends in CRLF.
QByteArray locatorText(int lines)
{
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += "Ana\t" + timecode(i) + "\tV1\tred\t" + note(i) + "\t1\t\tred\r\n";
    return out;
}

QByteArray commentTable(int rows)
{
    QByteArray out = "Timecode,Comment,Commenter\n";
    // The notes hold no comma or quote, so the cells need no quoting.
    for (int i = 0; i < rows; ++i)
        out += timecode(i) + ',' + note(i) + ",Ana\n";
    return out;
}

CommentSource readLocatorXML(const QByteArray &data)
{
    return CommentParser::parseAvidLocatorXML(data, QStringLiteral("seq.xml"), rate25(), std::nullopt, u"01:00:00:00");
}

// One element of many attributes, the shape that made the stream reader quadratic.
QByteArray crowdedElement(int attributes)
{
    // A complete locator comes first, then a second AvClass takes the attributes. Their names are
    // numbered because XML forbids repeating an attribute within one element.
    QByteArray out = "<Locators><AvClass id=\"ATTR\"><AvProp name=\"OMFI:ATTB:Name\">_ATN_CRM_TC</AvProp>"
                     "<AvProp name=\"OMFI:ATTB:StringAttribute\">01:00:01:00</AvProp></AvClass><AvClass";
    for (int i = 0; i < attributes; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out + "/></Locators>";
}

// How much the resident memory grows at its peak while the work runs: measured in a child
// process, so every reader starts from the same footprint with its input already in memory.
double peakGrowthMiB(const std::function<void()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        work();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is a high-water mark, in KiB on Linux, so memory that the work frees again
        // before returning still counts.
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        const bool written = write(fds[1], &grownKiB, sizeof grownKiB) == sizeof grownKiB;
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which could
        // otherwise print buffered output twice.
        _exit(written ? 0 : 1);
    }
    // With the parent's write end open, the read below would block forever if the child died
    // before writing.
    close(fds[1]);
    long grownKiB = -1024;
    // A short read may have overwritten part of the value, so it is set again. -1024 KiB becomes
    // -1 MiB, the same failure result as when the pipe cannot be made.
    if (child < 0 || read(fds[0], &grownKiB, sizeof grownKiB) != sizeof grownKiB)
        grownKiB = -1024;
    close(fds[0]);
    // Reaps the child once its result is in. The check matters because waitpid with -1 would wait
    // for any child.
    if (child > 0)
        waitpid(child, nullptr, 0);
    return static_cast<double>(grownKiB) / 1024.0;
}

void reportMemory(benchmark::State &state, const QByteArray &data, const std::function<void()> &work)
{
    double peak = 0;
    // Each pass overwrites the last, so only the final peak is reported; the registrations below
    // ask for one iteration.
    for (auto _ : state)
        peak = peakGrowthMiB(work);
    state.counters["input_MiB"] = static_cast<double>(data.size()) / (1024.0 * 1024.0);
    state.counters["peak_growth_MiB"] = peak;
}

} // namespace

static void BM_AvidXMLCrowdedElement(benchmark::State &state)
{
    const QByteArray data = crowdedElement(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readLocatorXML(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_AvidXMLCrowdedElement)->Arg(160000)->Unit(benchmark::kMillisecond);

static void BM_AvidXMLRecords(benchmark::State &state)
{
    const QByteArray data = locatorXML(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readLocatorXML(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_AvidXMLRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Peak memory for a million comments, the Avid XML reader beside the other line-based readers.
static void BM_PeakMemoryAvidXML(benchmark::State &state)
{
    const QByteArray data = locatorXML(static_cast<int>(state.range(0)));
    reportMemory(state, data, [&data] {
        benchmark::DoNotOptimize(readLocatorXML(data));
    });
}
BENCHMARK(BM_PeakMemoryAvidXML)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

static void BM_PeakMemoryAvidText(benchmark::State &state)
{
    const QByteArray data = locatorText(static_cast<int>(state.range(0)));
    reportMemory(state, data, [&data] {
        // Decoding happens inside the closure, so the UTF-16 text, two bytes for each ASCII
        // character, counts towards this peak.
        benchmark::DoNotOptimize(CommentParser::parseAvidLocatorText(QString::fromUtf8(data), QStringLiteral("seq.txt"),
                                                                     rate25(), std::nullopt, u"01:00:00:00"));
    });
}
BENCHMARK(BM_PeakMemoryAvidText)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

static void BM_PeakMemoryCSV(benchmark::State &state)
{
    const QByteArray data = commentTable(static_cast<int>(state.range(0)));
    reportMemory(state, data, [&data] {
        benchmark::DoNotOptimize(CommentParser::parseCSV(data, u',', QStringLiteral("review.csv"), rate25(),
                                                         std::nullopt, std::nullopt));
    });
}
BENCHMARK(BM_PeakMemoryCSV)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
