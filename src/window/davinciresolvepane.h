#pragma once

#include <QWidget>

namespace Model {
class CommentEditing;
class ExportSettings;
} // namespace Model

namespace Window {

/// The DaVinci Resolve pane's form: the marker colour and the commenter, then where the reviewed clip starts on the timeline.
class DaVinciResolvePane final : public QWidget
{
    Q_OBJECT

public:
    DaVinciResolvePane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent = nullptr);

    /// The footer: why the export cannot run as set, if it cannot.
    [[nodiscard]] QWidget *footer() const { return m_footer; }

private:
    QWidget *m_footer = nullptr;
};

} // namespace Window
