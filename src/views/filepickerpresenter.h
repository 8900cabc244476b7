#pragma once

// The file dialogs the model asks for (`activePicker`). Each window carries one presenter;
// the Welcome window's shows requests while no review is open, the Document window's while
// one is, so a request opens on one window only. However the dialog ends (a choice, Cancel,
// Escape, the title bar, its window closing, the window going away), the model hears the end
// through `handlePickedFiles`, which clears the request.

#include "model/filepickers.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QFileDialog>
class QWidget;

namespace Model {
class WindowRequests;
}

namespace Views {

/// The dialog's name filters for the kind, most inclusive first; empty for folder kinds.
[[nodiscard]] QStringList nameFilters(Model::FilePickerKind kind);

} // namespace Views

class FilePickerPresenter final : public QObject
{
    Q_OBJECT

public:
    enum class PresentsWhen { noReviewOpen, reviewOpen };

    /// The requests outlive the presenter; the presenter lives as long as its window.
    FilePickerPresenter(Model::WindowRequests &requests, QWidget &window, PresentsWhen when);
    ~FilePickerPresenter() override;

    /// The dialog on screen, if any.
    [[nodiscard]] QFileDialog *dialog() const { return m_dialog; }

private:
    void update();
    void present(Model::FilePickerKind kind);
    void finish(const Model::PickerResult &result);

    Model::WindowRequests &m_requests;
    QWidget &m_window;
    PresentsWhen m_when;
    QPointer<QFileDialog> m_dialog;
};
