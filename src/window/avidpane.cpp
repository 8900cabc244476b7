#include "window/avidpane.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

AvidPane::AvidPane(ConverterModel &model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("avidPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);
    OptionPane::addEditorRow(first, model);
    // A locator colour's name is the same word the file carries.
    QComboBox *color = OptionPane::enumPicker<AvidTXTBuilder::MarkerColor>(
        model, AvidTXTBuilder::allMarkerColors(),
        [](AvidTXTBuilder::MarkerColor value) { return AvidTXTBuilder::rawValue(value); },
        [&model] { return model.avidColor(); },
        [&model](AvidTXTBuilder::MarkerColor value) { model.setAvidColor(value); }, &ConverterModel::avidColorChanged);
    color->setObjectName(QStringLiteral("markerColor"));
    OptionPane::addLabeledRow(first, tr("Marker color"), OptionPane::controlCell({color}));
    OptionPane::addLabeledRow(
        first, tr("Track"),
        OptionPane::textFieldCell(model, &ConverterModel::avidTrack, &ConverterModel::setAvidTrack,
                                  &ConverterModel::avidTrackChanged,
                                  {QStringLiteral("track"), QStringLiteral("V1"), 120, tr("Track name"),
                                   tr("Track the locators attach to."),
                                   tr("Track the locators are attached to (e.g. V1, A1).")}));
    OptionPane::addIncludeCommenterRow(first, model, tr("Commenter's name in the marker"));

    QGridLayout *second = OptionPane::addSection(this);
    OptionPane::addTimelineStartRow(
        second, OptionPane::textFieldCell(
                    model, &ConverterModel::avidStartTimecodeText, &ConverterModel::setAvidStartTimecodeText,
                    &ConverterModel::avidStartTimecodeTextChanged,
                    {QStringLiteral("startTimecode"), QStringLiteral("01:00:00:00"), 120,
                     tr("Timeline start timecode"), tr("Where the reviewed clip starts on your timeline."),
                     tr("Avid reads a locator's timecode from the timeline: give the timecode the reviewed clip "
                        "starts at on your timeline.")}));

    m_footer = OptionPane::footerWarningLabel(
        model, [](const ConverterModel &m) { return m.avidStartFrame(); }, this);
}

} // namespace Window
