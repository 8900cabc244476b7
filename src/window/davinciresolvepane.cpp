/*
 * Builds a form of two sections whose controls work straight on the shared export settings,
 * through the getters, setters and change signals handed to the OptionPane helpers. The pane
 * therefore keeps no copy of a value. The footer label is the one widget it holds on to, so that
 * callers can fetch it through footer().
 */
#include "window/davinciresolvepane.h"

#include "model/exportsettings.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

DaVinciResolvePane::DaVinciResolvePane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("daVinciPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);
    OptionPane::addEditorRow(first, settings);
    // The picker's lambdas hold settings by reference, so the settings object must outlive this
    // pane.
    QComboBox *color = OptionPane::enumPicker<EDLBuilder::MarkerColor>(
        settings, EDLBuilder::allMarkerColors(), [](EDLBuilder::MarkerColor value) { return EDLBuilder::rawValue(value); },
        [&settings] { return settings.davinciColor(); },
        [&settings](EDLBuilder::MarkerColor value) { settings.setDavinciColor(value); },
        &Model::ExportSettings::davinciColorChanged);
    color->setObjectName(QStringLiteral("markerColor"));
    OptionPane::addLabeledRow(first, tr("Marker color"), OptionPane::controlCell({color}));
    OptionPane::addIncludeCommenterRow(first, settings, tr("Commenter's name in the marker"));

    QGridLayout *second = OptionPane::addSection(this);
    OptionPane::addTimelineStartRow(
        second, OptionPane::textFieldCell(
                    settings, &Model::ExportSettings::davinciStartTimecodeText,
                    &Model::ExportSettings::setDavinciStartTimecodeText,
                    &Model::ExportSettings::davinciStartTimecodeTextChanged,
                    {QStringLiteral("startTimecode"), QStringLiteral("01:00:00:00"), 120,
                     tr("Timeline start timecode"), tr("Where the reviewed clip starts on your timeline."),
                     tr("Resolve reads a marker's timecode from the timeline, not from the clip: give the timecode "
                        "the reviewed clip starts at once it's on your timeline.")}));

    // The start frame goes in as a function, not a number, so the label can ask for the current
    // value whenever it needs it. The label is added to neither section's grid.
    m_footer = OptionPane::footerWarningLabel(
        editing, settings, [&settings] { return settings.davinciStartFrame(); }, this);
}

} // namespace Window
