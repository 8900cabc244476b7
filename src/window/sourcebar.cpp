/*
 * Lays out a centred row with the frame rate menu, the play position and two optional import
 * fields, and keeps it in step with the converter model. Three sync methods refresh one part each
 * from the model's current state: the rate shown, which import controls are usable or visible, and
 * the playhead readout or length label. The constructor creates the widgets, connects the model's
 * signals to the sync methods, then runs each method once, so the row is right before any signal
 * arrives.
 */
#include "window/sourcebar.h"

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/importsettings.h"
#include "review/timecode.h"
#include "views/bindings.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/playheadreadout.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace Window {

namespace {

constexpr int dividerHeight = 14;
constexpr int fieldHeight = 20;

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    Views::applyTextColor(label, Views::shadeColor(label->palette(), Views::Shade::secondary));
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(dividerHeight);
    return line;
}

/// A divider, a secondary caption and a bound field of a fixed size, in one row.
QWidget *fieldGroup(const QString &caption, StandardTextField *field, QSize size, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(divider(group));
    row->addWidget(secondaryLabel(caption, group));
    // The callers create the field without a parent; the group adopts it here and so deletes it.
    // Hiding the group then hides the divider, caption and field together.
    field->setParent(group);
    field->setFixedSize(size);
    row->addWidget(field);
    return group;
}

bool opensMarkerEDL(const ConverterModel &model)
{
    // The name is tested before it is dereferenced, so no open file gives false. Only the part
    // after the last dot counts, in any case: "cut.v2.EDL" has the suffix "EDL", which becomes
    // "edl" and matches.
    return model.fileName() && QFileInfo(*model.fileName()).suffix().toLower() == QLatin1String("edl");
}

/// The frame-rate menu's help while the open file carries no rate: it names the file's format.
QString missingRateHelp(const ConverterModel &model)
{
    const QString extension = model.fileName() ? QFileInfo(*model.fileName()).suffix().toLower() : QString();
    if (extension == u"edl")
        return SourceBar::tr("The marker EDL doesn't carry the frame rate: choose it here.");
    if (extension == u"txt")
        return SourceBar::tr("The tab-separated text doesn't carry the frame rate: choose it here.");
    if (extension == u"xml")
        return SourceBar::tr("The Avid locator XML doesn't carry the frame rate: choose it here.");
    // The CSV text is also the fallback for any other extension and for no open file, where the
    // extension is empty.
    return SourceBar::tr("The CSV doesn't carry the frame rate: choose it here.");
}

} // namespace

SourceBar::SourceBar(ConverterModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("sourceBar"));
    setFont(Views::font(Views::TextStyle::callout, font()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(6);
    row->addStretch(1);

    m_rates = new QComboBox(this);
    m_rates->setObjectName(QStringLiteral("frameRate"));
    m_rates->setAccessibleName(tr("Frame rate"));
    m_rates->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Entries are added in the order of FrameRate::all(), so a menu index is also an index into
    // that list. The activated handler and syncRate both rely on this; sorting or inserting a menu
    // row would pick the wrong rate.
    for (const FrameRate &rate : FrameRate::all())
        m_rates->addItem(tr("%1 fps").arg(rate.label()));
    // Only the user's choice is written; showing the model's rate writes nothing back.
    connect(m_rates, &QComboBox::activated, this,
            [this](int index) { m_model.imports().setFrameRate(FrameRate::all().at(index)); });
    row->addWidget(m_rates);

    row->addWidget(secondaryLabel(QStringLiteral("·"), this));

    // This holder keeps the position's place in the row. The length label stays in it for good,
    // while syncPosition adds and removes the playhead readout beside it.
    m_position = new QWidget(this);
    auto *position = new QHBoxLayout(m_position);
    position->setContentsMargins(0, 0, 0, 0);
    m_length = secondaryLabel(QString(), m_position);
    m_length->setObjectName(QStringLiteral("reviewLength"));
    m_length->setFont(Views::monospacedFont(Views::TextStyle::callout, font()));
    position->addWidget(m_length);
    row->addWidget(m_position);

    auto *duration = new StandardTextField;
    duration->setObjectName(QStringLiteral("durationFrames"));
    duration->setPlaceholderText(tr("frames (optional)"));
    duration->setAccessibleName(tr("Total duration in frames"));
    Model::ImportSettings &imports = m_model.imports();
    Views::bindText(duration, &imports, &Model::ImportSettings::durationFramesText,
                    &Model::ImportSettings::setDurationFramesText, &Model::ImportSettings::durationFramesTextChanged);
    m_duration = fieldGroup(tr("Duration"), duration, {140, fieldHeight}, this);
    m_duration->setObjectName(QStringLiteral("durationGroup"));
    row->addWidget(m_duration);

    auto *start = new StandardTextField;
    start->setObjectName(QStringLiteral("timelineStart"));
    start->setPlaceholderText(QStringLiteral("01:00:00:00"));
    start->setAccessibleName(tr("Resolve timeline start timecode"));
    start->setToolTip(tr("Where the reviewed clip starts on the DaVinci Resolve timeline this EDL's markers were "
                         "exported from."));
    Views::bindText(start, &imports, &Model::ImportSettings::edlImportStartTimecodeText,
                    &Model::ImportSettings::setEdlImportStartTimecodeText,
                    &Model::ImportSettings::edlImportStartTimecodeTextChanged);
    m_timelineStart = fieldGroup(tr("Timeline start"), start, {90, fieldHeight}, this);
    m_timelineStart->setObjectName(QStringLiteral("timelineStartGroup"));
    row->addWidget(m_timelineStart);
    row->addStretch(1);

    // Both signals share one signature, so their member pointers fit in one list and each gets the
    // same handler.
    for (auto signal : {&ConverterModel::sourceChanged, &ConverterModel::mediaChanged})
        connect(&m_model, signal, this, [this] { syncRate(); });
    connect(&imports, &Model::ImportSettings::frameRateChanged, this, [this] { syncRate(); });
    // Whether the import settings are needed follows the video and the open file's name.
    for (auto signal : {&ConverterModel::mediaChanged, &ConverterModel::fileNameChanged})
        connect(&m_model, signal, this, [this] { syncImportSettings(); });
    for (auto signal : {&ConverterModel::sourceChanged, &ConverterModel::playerControllerChanged})
        connect(&m_model, signal, this, [this] { syncPosition(); });
    // New comments are handed to the existing readout instead of rebuilding it. The readout is
    // null while there is no player, hence the test; syncPosition passes the comments itself when
    // it creates one.
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this, [this] {
        if (m_readout)
            m_readout->setComments(m_model.editing().visibleComments());
    });
    syncRate();
    syncImportSettings();
    syncPosition();
}

void SourceBar::syncRate()
{
    const QList<FrameRate> &rates = FrameRate::all();
    // While the video or the export gives the rate, the menu shows the rate the comments are read
    // at, not the import setting it would otherwise write. A rate that is not one of the eight
    // shows no choice at all.
    const std::optional<CommentSource> &source = m_model.source();
    // The source is dereferenced only when import settings are not needed and a source exists.
    // With a source at 25 fps and an import setting of 24, the menu shows 25 while no import
    // settings are needed and 24 once they are.
    const FrameRate &shown =
        m_model.imports().needsImportSettings() || !source ? m_model.imports().frameRate() : source->frameRate;
    // indexOf gives -1 for a rate missing from the list, and setting a combo box to -1 clears its
    // choice.
    const int index = static_cast<int>(rates.indexOf(shown));
    Views::writeIfDifferent(m_rates, index, &QComboBox::currentIndex, &QComboBox::setCurrentIndex);
}

void SourceBar::syncImportSettings()
{
    // The menu is locked but stays visible when the rate is not the user's to choose, and its
    // tooltip then says where the rate came from. The duration group is hidden instead.
    const bool needed = m_model.imports().needsImportSettings();
    m_rates->setEnabled(needed);
    m_rates->setToolTip(needed ? missingRateHelp(m_model) : tr("Frame rate read from the video or the .fiojson file."));
    m_duration->setVisible(needed);
    // This depends on the file name alone, not on `needed`, so the timeline start can show for an
    // EDL while the duration is hidden.
    m_timelineStart->setVisible(opensMarkerEDL(m_model));
}

// Rebuilds the readout from scratch, because it takes the player, rate and total in its
// constructor. It therefore has to run whenever the source or the player changes.
void SourceBar::syncPosition()
{
    VideoPlayerController *player = m_model.playerController();
    const std::optional<CommentSource> &source = m_model.source();
    // Without a source, a default rate and a total of 0 frames stand in, so the label and the
    // readout still get valid arguments.
    const FrameRate rate = source ? source->frameRate : FrameRate();
    const qint64 total = source ? source->totalFrames : 0;
    // Deleting the widget also takes it out of the layout, and deleting null does nothing on the
    // first run. The pointer is cleared at once so that the comments handler and readout() never
    // see the deleted object when no player follows.
    delete m_readout;
    m_readout = nullptr;
    if (player) {
        m_readout = new PlayheadReadout(*player, rate, total, m_position);
        m_readout->setComments(m_model.editing().visibleComments());
        m_position->layout()->addWidget(m_readout);
        // At once, not on the layout's next turn.
        m_readout->setVisible(true);
    }
    // The text is set even while a player hides the label, so lengthLabel() holds the current
    // length in both states.
    m_length->setText(timecodeString(total, rate));
    m_length->setVisible(!player);
}

} // namespace Window
