// The CSV column form shown for a file of 100, 2,000 and 16,384 columns (a spreadsheet's limit),
// with three sample rows: from building the form on the model's preview to its first paint on
// the offscreen platform. Target: every width within 200 ms, every column still in the menus.

#include "model/convertermodel.h"
#include "model/importsettings.h"
#include "qtbenchmain.h"
#include "platform/settingsstore.h"
#include "window/csvcolumnmappingform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// A .csv of that many columns and three rows whose headers name no comment field, so that its
/// import opens the column form on its preview.
QByteArray wideCSV(int columns)
{
    QList<QStringList> lines(4);
    for (int column = 1; column <= columns; ++column) {
        lines[0].append(QStringLiteral("Column %1").arg(column));
        for (qsizetype row = 1; row < lines.size(); ++row)
            lines[row].append(QStringLiteral("%1:%2").arg(row - 1).arg(column));
    }
    QByteArray data;
    for (const QStringList &line : lines)
        data += line.join(u',').toUtf8() + '\n';
    return data;
}

void BM_ShowColumnForm(benchmark::State &state)
{
    const int columns = int(state.range(0));
    QTemporaryDir folder;
    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(folder.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = folder.path();
    ConverterModel model(std::move(inputs), Model::ModelSeams{});
    QFile csv(folder.filePath(QStringLiteral("wide.csv")));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(wideCSV(columns)) < 0) {
        state.SkipWithError("the .csv could not be written");
        return;
    }
    csv.close();
    model.importCommentExport(csv.fileName());
    if (!model.imports().isChoosingCSVColumns()) {
        state.SkipWithError("the import did not ask for the columns");
        return;
    }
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
