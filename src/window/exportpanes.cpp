/*
 * Creates one option pane for each of six export tabs and hands it to the export area together
 * with its footer. Each pane gets only the areas it works with, except the report pane, which gets
 * the model.
 */
#include "window/exportpanes.h"

#include "window/avidpane.h"
#include "window/davinciresolvepane.h"
#include "window/finalcutpane.h"
#include "window/premierepane.h"
#include "window/reportpane.h"
#include "window/subtitlespane.h"
#include "window/tabstrip.h"

namespace Window {

namespace {

// The pane's concrete type is deduced, so any widget with a footer() that setPane accepts will do.
void install(ExportArea &area, Model::ExportTab tab, auto *pane)
{
    area.setPane(tab, pane, pane->footer());
}

} // namespace

void installExportPanes(ExportArea &area, ConverterModel &model, const PaneAreas &areas)
{
    using Model::ExportTab;
    install(area, ExportTab::finalCutPro,
            new FinalCutPane(areas.exports, areas.library, areas.editing, areas.askForPicker));
    install(area, ExportTab::daVinci, new DaVinciResolvePane(areas.exports, areas.editing));
    install(area, ExportTab::premiere, new PremierePane(areas.exports, areas.editing));
    install(area, ExportTab::avid, new AvidPane(areas.exports, areas.editing));
    install(area, ExportTab::subtitles, new SubtitlesPane(areas.exports, areas.editing));
    install(area, ExportTab::report, new ReportPane(model));
}

} // namespace Window
