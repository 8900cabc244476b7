#pragma once

#include <QWidget>

class ConverterModel;
class QSpinBox;

namespace Window {

/// The Subtitles pane's form: how long each subtitle stays on screen and the commenter.
class SubtitlesPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shortestDuration = 1;
    static constexpr int longestDuration = 20;

    explicit SubtitlesPane(ConverterModel &model, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] QSpinBox *durationBox() const { return m_duration; }

private:
    QSpinBox *m_duration = nullptr;
    QWidget *m_footer = nullptr;
};

} // namespace Window
