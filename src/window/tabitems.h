#pragma once

#include "model/exporttabs.h"

#include <QList>
#include <QString>

// The export destinations as the window offers them: the tab strip's buttons and the Editor
// picker of the panes both read them here.
namespace Window {

/// One destination of the tab strip or of the Editor menu.
struct TabStripItem {
    Model::ExportTab tab;
    /// The short label under the icon.
    QString label;
    QString symbol;
};

/// The strip's own buttons, in strip order: Review, PDF, SRT.
[[nodiscard]] QList<TabStripItem> outputItems();
/// The four editors, in menu order.
[[nodiscard]] QList<TabStripItem> editorItems();

} // namespace Window
