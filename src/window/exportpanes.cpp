#include "window/exportpanes.h"

#include "window/finalcutpane.h"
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
}

} // namespace Window
