/*
 * Builds the subtitle form: a duration spin box, the commenter toggle and a warning label kept
 * apart as the footer. The spin box and the export settings are linked both ways, with a setting
 * change shown in the box and a user's edit written to the settings. The settings are captured by
 * reference and must outlive the pane.
 */
#include "window/subtitlespane.h"

#include "model/exportsettings.h"

#include "window/optionpane.h"

#include <QGridLayout>
#include <QSpinBox>

#include <algorithm>

namespace Window {

SubtitlesPane::SubtitlesPane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("subtitlesPane"));
    OptionPane::formColumn(this);
    QGridLayout *section = OptionPane::addSection(this);

    m_duration = new QSpinBox;
    m_duration->setObjectName(QStringLiteral("subtitleDuration"));
    m_duration->setRange(shortestDuration, longestDuration);
    m_duration->setSingleStep(1);
    m_duration->setSuffix(QStringLiteral(" s"));
    m_duration->setFixedWidth(OptionPane::controlWidth);
    m_duration->setToolTip(
        tr("How long each comment stays on screen in the exported .srt, unless the next one arrives sooner."));
    // A stored value out of range shows clamped; the model keeps it until the user picks another.
    const auto show = [this, &settings] {
        // Without the blocker, setValue would emit valueChanged and write the clamped number back:
        // a stored 45 would show as 20 and then be saved as 20.
        const QSignalBlocker blocker(m_duration);
        // Clamping happens in 64 bits, before the cast, so a huge stored value becomes 20 rather
        // than wrapping in int.
        m_duration->setValue(int(std::clamp<qint64>(settings.subtitleDuration(), shortestDuration, longestDuration)));
    };
    show();
    connect(&settings, &Model::ExportSettings::subtitleDurationChanged, m_duration, show);
    connect(m_duration, &QSpinBox::valueChanged, &settings,
            [&settings](int seconds) { settings.setSubtitleDuration(seconds); });
    OptionPane::addLabeledRow(section, tr("Subtitle duration"), OptionPane::controlCell({m_duration}));
    OptionPane::addIncludeCommenterRow(section, settings, tr("Commenter's name in the caption"));

    m_footer = OptionPane::noCommentWarningLabel(editing, this);
}

} // namespace Window
