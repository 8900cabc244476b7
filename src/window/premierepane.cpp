/*
 * Builds a one-section form from the shared row helpers and keeps no values itself: each text
 * field is handed the getter, setter and change signal of its setting. The footer is made last, as
 * a child of the pane but outside the column of rows, and is handed out through `footer()`.
 */
#include "window/premierepane.h"

#include "model/exportsettings.h"

#include "window/optionpane.h"

#include <QGridLayout>

namespace Window {

PremierePane::PremierePane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("premierePane"));
    OptionPane::formColumn(this);
    QGridLayout *section = OptionPane::addSection(this);
    OptionPane::addEditorRow(section, settings);
    // The braces fill `TextFieldLook` by position: object name, placeholder, width, accessible
    // name, caption, caption tooltip. Swapped strings would still compile.
    OptionPane::addLabeledRow(
        section, tr("Sequence name"),
        OptionPane::textFieldCell(settings, &Model::ExportSettings::premiereSequenceName,
                                  &Model::ExportSettings::setPremiereSequenceName,
                                  &Model::ExportSettings::premiereSequenceNameChanged,
                                  {QStringLiteral("sequenceName"), QStringLiteral("Comments"), 236,
                                   tr("Sequence name"), tr("Name of the created sequence."),
                                   tr("Name of the sequence created on XML import.")}));
    OptionPane::addTimelineStartRow(
        section, OptionPane::textFieldCell(
                     settings, &Model::ExportSettings::premiereStartTimecodeText,
                     &Model::ExportSettings::setPremiereStartTimecodeText,
                     &Model::ExportSettings::premiereStartTimecodeTextChanged,
                     {QStringLiteral("startTimecode"), QStringLiteral("00:00:00:00"), 120,
                      tr("Timeline start timecode"), tr("Start timecode of the sequence."),
                      tr("Start timecode for the exported Premiere sequence.")}));
    OptionPane::addIncludeCommenterRow(section, settings, tr("Commenter's name as the marker name"));

    // The lambda reads the start frame when asked instead of storing it, so later edits count. It
    // holds the settings by reference, so they must outlive the footer.
    m_footer = OptionPane::footerWarningLabel(
        editing, settings, [&settings] { return settings.premiereStartFrame(); }, this);
}

} // namespace Window
