#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/importsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

// Every keystroke in the duration or start-timecode field and every frame-rate choice reads the
// open export again on the GUI thread: the whole path from the assignment to a receiver that
// reads the shown list must stay within one frame, and well below what reading the file anew
// costs. Each format's run measures that re-read and, as its yardstick, a full read of the same
// file in the same process: `reread_ms`, `full_read_ms` and their `ratio`.

namespace {

QString g_folder;

constexpr int commentCount = 10000;

// Timecodes a fifth of a second apart from 01:00:00:00, their frame fields below 25, so that
// both rates the runs switch between read every one.
QByteArray timecode(int i)
{
    const int frame = i * 5;
    char text[32] = {};
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", 1 + frame / 90000, frame / 1500 % 60, frame / 25 % 60,
                  frame % 25);
    return text;
}

// A CSV review export: quoted comments with commas, some without an author, some done.
QByteArray csvExport(char separator)
{
    static const char *const authors[] = {"Ana Ruiz", "", "Ben Okafor", "Unknown"};
    static const char *const notes[] = {
        "Colour looks warm here",
        "\"Trim the head, keep the beat\"",
        "\"Two things:\n- lower the music\n- fix the title\"",
        "Flash frame before the logo",
    };
    const QByteArray sep(1, separator);
    QByteArray out = "Timecode" + sep + "Comment" + sep + "Commenter" + sep + "Completed\n";
    out.reserve(commentCount * 80);
    for (int i = 0; i < commentCount; ++i)
        out += timecode(i) + sep + notes[i % 4] + sep + authors[i % 4] + sep + (i % 2 ? "Yes" : "No") + '\n';
    return out;
}

QByteArray avidTextExport()
{
    QByteArray out;
    for (int i = 0; i < commentCount; ++i)
        out += "Ana\t" + timecode(i) + "\tV1\tred\tNote " + QByteArray::number(i) + " about the colour\t1\tGrade\r\n";
    return out;
}

QByteArray avidXMLExport()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Avid:StreamItems xmlns:Avid=\"urn:x\">\n";
    const auto pair = [&out](const QByteArray &name, const QByteArray &value) {
        out += "<AvProp id=\"ATTR\" name=\"OMFI:ATTB:Name\" type=\"string\">" + name + "</AvProp>";
        out += "<AvProp id=\"ATTR\" name=\"OMFI:ATTB:StringAttribute\" type=\"string\">" + value + "</AvProp>";
    };
    for (int i = 0; i < commentCount; ++i) {
        out += "<AvClass id=\"ATTR\">";
        pair("_ATN_CRM_TC", timecode(i));
        pair("_ATN_CRM_COM", "Note " + QByteArray::number(i) + " about the colour");
        pair("_ATN_CRM_USER", "Ana");
        out += "</AvClass>\n";
    }
    return out + "</Avid:StreamItems>\n";
}

QByteArray edlExport()
{
    QByteArray out = "TITLE: Review\nFCM: NON-DROP FRAME\n\n";
    for (int i = 0; i < commentCount; ++i) {
        const QByteArray at = timecode(i);
        char number[16] = {};
        std::snprintf(number, sizeof number, "%03d", i % 1000 + 1);
        out += QByteArray(number) + "  001      V     C        " + at + ' ' + at + ' ' + at + ' ' + at + "\n Note "
               + QByteArray::number(i) + " about the colour |C:ResolveColorBlue |M:Ana |D:1\n\n";
    }
    return out;
}

QByteArray frameIOExport()
{
    QByteArray out = R"({"asset": {"name": "Spot.mov", "fps": 25, "frames": 60000}, "comments": [)";
    for (int i = 0; i < commentCount; ++i) {
        out += (i ? ",\n" : "") + QByteArray(R"({"frame": )") + QByteArray::number(i * 5) + R"(, "text": "Note )"
               + QByteArray::number(i) + R"( about the colour", "owner": {"name": "Ana"}, "completed": )"
               + (i % 2 ? "true" : "false") + "}";
    }
    return out + "]}";
}

using Seconds = std::chrono::duration<double>;

// The best of a few full reads of the bytes at the model's present settings: the reader's
// whole work, with nothing kept from an earlier read.
double fullReadSeconds(const QByteArray &data, const QString &fileName, const FrameRate &rate)
{
    Model::ReadingInputs inputs;
    inputs.frameRate = rate;
    inputs.edlStartTimecode = u"01:00:00:00"_qs;
    inputs.avidStartTimecode = u"01:00:00:00"_qs;
    inputs.fallbackName = fileName;
    const QString extension = Model::lowerCasedExtension(fileName);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        const CommentSource source = Model::readCommentExport(data, extension, inputs);
        benchmark::DoNotOptimize(source.comments.size());
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

void reparseAfterFrameRate(benchmark::State &state, const QString &fileName, const QByteArray &data)
{
    const QString path = g_folder + u'/' + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) < 0) {
        state.SkipWithError("could not write the export");
        return;
    }
    file.close();

    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(g_folder + QStringLiteral("/settings.ini"));
    inputs.temporaryRoot = g_folder;
    Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none}};
    ConverterModel model(inputs, Model::ModelSeams{nullptr, nullptr, &media});
    model.open({path});
    if (!model.source() || model.source()->comments.size() != commentCount) {
        state.SkipWithError("the export did not open");
        return;
    }

    qsizetype shown = 0;
    QObject receiver;
    QObject::connect(&model.editing(), &Model::CommentEditing::visibleCommentsChanged, &receiver,
                     [&] { shown += model.editing().visibleComments().size(); });
    const FrameRate rates[] = {FrameRate::all().at(2), FrameRate::all().at(3)};
    std::size_t next = 0;
    Seconds rereads{};
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        model.imports().setFrameRate(rates[next]);
        rereads += std::chrono::steady_clock::now() - begin;
        next = 1 - next;
    }
    benchmark::DoNotOptimize(shown);
    // A Frame.io export carries its own rate: the re-read gives the same set, and nothing is shown anew.
    const bool followsRate = !fileName.endsWith(u".fiojson");
    if (shown != (followsRate ? state.iterations() * commentCount : 0)) {
        state.SkipWithError("the shown list did not follow every re-read");
        return;
    }
    const double reread = rereads.count() / double(state.iterations());
    const double full = fullReadSeconds(data, fileName, rates[next]);
    state.counters["reread_ms"] = reread * 1e3;
    state.counters["full_read_ms"] = full * 1e3;
    state.counters["ratio"] = reread / full;
}

void registerFormats()
{
    const std::pair<const char *, std::function<QByteArray()>> formats[] = {
        {"review.csv", [] { return csvExport(','); }},
        {"review.txt", [] { return csvExport('\t'); }},
        {"locators.txt", avidTextExport},
        {"locators.xml", avidXMLExport},
        {"markers.edl", edlExport},
        {"review.fiojson", frameIOExport},
    };
    for (const auto &[name, generate] : formats) {
        const QString fileName = QString::fromLatin1(name);
        const QByteArray data = generate();
        benchmark::RegisterBenchmark((std::string("BM_ReparseAfterFrameRate/") + name).c_str(),
                                     [fileName, data](benchmark::State &state) {
                                         reparseAfterFrameRate(state, fileName, data);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fputs("could not make a temporary folder\n", stderr);
        return 1;
    }
    g_folder = folder.path();
    registerFormats();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
