#include "window/davinciresolvepane.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

DaVinciResolvePane::DaVinciResolvePane(ConverterModel &model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("daVinciPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);
    OptionPane::addEditorRow(first, model);
    QComboBox *color = OptionPane::enumPicker<EDLBuilder::MarkerColor>(
        model, EDLBuilder::allMarkerColors(), [](EDLBuilder::MarkerColor value) { return EDLBuilder::rawValue(value); },
        [&model] { return model.davinciColor(); },
        [&model](EDLBuilder::MarkerColor value) { model.setDavinciColor(value); }, &ConverterModel::davinciColorChanged);
    color->setObjectName(QStringLiteral("markerColor"));
    OptionPane::addLabeledRow(first, tr("Marker color"), OptionPane::controlCell({color}));
    OptionPane::addIncludeCommenterRow(first, model, tr("Commenter's name in the marker"));

    QGridLayout *second = OptionPane::addSection(this);
    OptionPane::addTimelineStartRow(
        second, OptionPane::textFieldCell(
                    model, &ConverterModel::davinciStartTimecodeText, &ConverterModel::setDavinciStartTimecodeText,
                    &ConverterModel::davinciStartTimecodeTextChanged,
                    {QStringLiteral("startTimecode"), QStringLiteral("01:00:00:00"), 120,
                     tr("Timeline start timecode"), tr("Where the reviewed clip starts on your timeline."),
                     tr("Resolve reads a marker's timecode from the timeline, not from the clip: give the timecode "
                        "the reviewed clip starts at once it's on your timeline.")}));

    m_footer = OptionPane::footerWarningLabel(
        model, [](const ConverterModel &m) { return m.davinciStartFrame(); }, this);
}

} // namespace Window
