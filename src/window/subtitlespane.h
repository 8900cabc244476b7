#pragma once

#include <QWidget>

namespace Model {
class CommentEditing;
class ExportSettings;
} // namespace Model
class QSpinBox;

namespace Window {

/// The Subtitles pane's form: how long each subtitle stays on screen and the commenter.
class SubtitlesPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shortestDuration = 1;
    static constexpr int longestDuration = 20;

    SubtitlesPane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] QSpinBox *durationBox() const { return m_duration; }

private:
    QSpinBox *m_duration = nullptr;
    QWidget *m_footer = nullptr;
};

} // namespace Window
