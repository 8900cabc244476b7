#pragma once

#include <QWidget>

class ConverterModel;
class QComboBox;
class QLabel;
class StandardTextField;

namespace Window {

class PlayheadReadout;

/// The line under the timeline: the frame rate the comments are read at, the playhead (or,
/// without a player, the review's length), and, for comment exports that carry no timing of
/// their own, the total duration and a marker EDL's timeline start.
class SourceBar final : public QWidget
{
    Q_OBJECT

public:
    explicit SourceBar(ConverterModel &model, QWidget *parent = nullptr);

    [[nodiscard]] QComboBox *rateMenu() const { return m_rates; }
    /// The playhead readout while the model has a player, else null.
    [[nodiscard]] PlayheadReadout *readout() const { return m_readout; }
    /// The review's length as a timecode, shown while there is no player.
    [[nodiscard]] QLabel *lengthLabel() const { return m_length; }
    [[nodiscard]] QWidget *durationGroup() const { return m_duration; }
    [[nodiscard]] QWidget *timelineStartGroup() const { return m_timelineStart; }

private:
    void syncRate();
    void syncImportSettings();
    void syncPosition();

    ConverterModel &m_model;
    QComboBox *m_rates;
    QWidget *m_position;
    QLabel *m_length;
    PlayheadReadout *m_readout = nullptr;
    QWidget *m_duration;
    QWidget *m_timelineStart;
};

} // namespace Window
