/*
 * Builds the form for the Avid export options in two sections, followed by a footer warning. The
 * controls keep no settings of their own here: they are handed a getter, a setter and a change
 * signal of the shared ExportSettings, so edits go to the settings and changes made elsewhere can
 * come back. The constructor does all the work.
 */
#include "window/avidpane.h"

#include "model/exportsettings.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

AvidPane::AvidPane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("avidPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);
    // The callbacks below hold the settings by reference, so the settings must outlive the
    // controls that call them.
    OptionPane::addEditorRow(first, settings);
    // A locator colour's name is the same word the file carries.
    QComboBox *color = OptionPane::enumPicker<AvidTXTBuilder::MarkerColor>(
        settings, AvidTXTBuilder::allMarkerColors(),
        [](AvidTXTBuilder::MarkerColor value) { return AvidTXTBuilder::rawValue(value); },
        [&settings] { return settings.avidColor(); },
        [&settings](AvidTXTBuilder::MarkerColor value) { settings.setAvidColor(value); },
        &Model::ExportSettings::avidColorChanged);
    // The object names set in this pane are plain identifiers and stay untranslated, unlike the
    // labels passed through tr().
    color->setObjectName(QStringLiteral("markerColor"));
    OptionPane::addLabeledRow(first, tr("Marker color"), OptionPane::controlCell({color}));
    OptionPane::addLabeledRow(
        first, tr("Track"),
        OptionPane::textFieldCell(settings, &Model::ExportSettings::avidTrack, &Model::ExportSettings::setAvidTrack,
                                  &Model::ExportSettings::avidTrackChanged,
                                  {QStringLiteral("track"), QStringLiteral("V1"), 120, tr("Track name"),
                                   tr("Track the locators attach to."),
                                   tr("Track the locators are attached to (e.g. V1, A1).")}));
    OptionPane::addIncludeCommenterRow(first, settings, tr("Commenter's name in the marker"));

    QGridLayout *second = OptionPane::addSection(this);
    // The start is edited as timecode text, while the footer below is given a start frame from the
    // same settings.
    OptionPane::addTimelineStartRow(
        second, OptionPane::textFieldCell(
                    settings, &Model::ExportSettings::avidStartTimecodeText,
                    &Model::ExportSettings::setAvidStartTimecodeText,
                    &Model::ExportSettings::avidStartTimecodeTextChanged,
                    {QStringLiteral("startTimecode"), QStringLiteral("01:00:00:00"), 120,
                     tr("Timeline start timecode"), tr("Where the reviewed clip starts on your timeline."),
                     tr("Avid reads a locator's timecode from the timeline: give the timecode the reviewed clip "
                        "starts at on your timeline.")}));

    // The start frame is passed as a callback and not as a number, so it can be read afresh after
    // the settings change.
    m_footer = OptionPane::footerWarningLabel(
        editing, settings, [&settings] { return settings.avidStartFrame(); }, this);
}

} // namespace Window
