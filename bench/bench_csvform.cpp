// The CSV column form shown for a file of 100, 2,000 and 16,384 columns (a spreadsheet's limit),
// with three sample rows: from building the form on the model's preview to its first paint on
// the offscreen platform. Target: every width within 200 ms, every column still in the menus.

#include "model/convertermodel.h"
#include "qtbenchmain.h"
#include "platform/settingsstore.h"
#include "window/csvcolumnmappingform.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

CommentParser::CSVPreview widePreview(int columns)
{
    CommentParser::CSVPreview preview;
    QList<QStringList> rows(3);
    for (int column = 1; column <= columns; ++column) {
        preview.headers.append(QStringLiteral("Column %1").arg(column));
        for (qsizetype row = 0; row < rows.size(); ++row)
            rows[row].append(QStringLiteral("%1:%2").arg(row).arg(column));
    }
    preview.sampleRows = rows;
    return preview;
}

void BM_ShowColumnForm(benchmark::State &state)
{
    const int columns = int(state.range(0));
    QTemporaryDir folder;
    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(folder.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = folder.path();
    ConverterModel model(std::move(inputs), Model::ModelSeams{});
    model.setCsvPreview(widePreview(columns));
    QWidget window;
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();

    for (auto _ : state) {
        auto form = std::make_unique<Window::CSVColumnMappingForm>(model, &window);
        form->show();
        form->repaint();
        QApplication::processEvents();
        if (form->picker(Window::CSVColumnMappingForm::Column::time)->count() != columns)
            state.SkipWithError("a column is missing from the menus");
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["columns"] = columns;
}
BENCHMARK(BM_ShowColumnForm)->Arg(100)->Arg(2000)->Arg(16384)->Unit(benchmark::kMillisecond);

} // namespace

VELLUMAR_QT_WIDGETS_BENCHMARK_MAIN()
