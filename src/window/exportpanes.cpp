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

template<typename Pane>
void install(ExportArea &area, ConverterModel &model, Model::ExportTab tab)
{
    auto *pane = new Pane(model);
    area.setPane(tab, pane, pane->footer());
}

} // namespace

void installExportPanes(ExportArea &area, ConverterModel &model)
{
    using Model::ExportTab;
    install<FinalCutPane>(area, model, ExportTab::finalCutPro);
    install<DaVinciResolvePane>(area, model, ExportTab::daVinci);
    install<PremierePane>(area, model, ExportTab::premiere);
    install<AvidPane>(area, model, ExportTab::avid);
    install<SubtitlesPane>(area, model, ExportTab::subtitles);
    install<ReportPane>(area, model, ExportTab::report);
}

} // namespace Window
