#include "window/premierepane.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

PremierePane::PremierePane(ConverterModel &model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("premierePane"));
    OptionPane::formColumn(this);
    QGridLayout *section = OptionPane::addSection(this);
    OptionPane::addEditorRow(section, model);
    OptionPane::addLabeledRow(
        section, tr("Sequence name"),
        OptionPane::textFieldCell(model, &ConverterModel::premiereSequenceName,
                                  &ConverterModel::setPremiereSequenceName,
                                  &ConverterModel::premiereSequenceNameChanged,
                                  {QStringLiteral("sequenceName"), QStringLiteral("Comments"), 236,
                                   tr("Sequence name"), tr("Name of the created sequence."),
                                   tr("Name of the sequence created on XML import.")}));
    OptionPane::addTimelineStartRow(
        section, OptionPane::textFieldCell(
                     model, &ConverterModel::premiereStartTimecodeText, &ConverterModel::setPremiereStartTimecodeText,
                     &ConverterModel::premiereStartTimecodeTextChanged,
                     {QStringLiteral("startTimecode"), QStringLiteral("00:00:00:00"), 120,
                      tr("Timeline start timecode"), tr("Start timecode of the sequence."),
                      tr("Start timecode for the exported Premiere sequence.")}));
    OptionPane::addIncludeCommenterRow(section, model, tr("Commenter's name as the marker name"));

    m_footer = OptionPane::footerWarningLabel(
        model, [](const ConverterModel &m) { return m.premiereStartFrame(); }, this);
}

} // namespace Window
