#pragma once

#include <QWidget>

namespace Model {
class CommentEditing;
class ExportSettings;
} // namespace Model

namespace Window {

/// The Premiere Pro pane's form: the name of the created sequence, where it starts and the commenter.
class PremierePane final : public QWidget
{
    Q_OBJECT

public:
    PremierePane(Model::ExportSettings &settings, Model::CommentEditing &editing, QWidget *parent = nullptr);

    /// The footer: why the export cannot run as set, if it cannot.
    [[nodiscard]] QWidget *footer() const { return m_footer; }

private:
    QWidget *m_footer = nullptr;
};

} // namespace Window
