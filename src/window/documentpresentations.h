#pragma once

// The Document window's modal layer: every dialog the model asks for by setting one of its
// properties opens here, window-modal, for exactly as long as the property holds. Each way a
// dialog closes clears its property, and a property the model clears closes its dialog.

#include "views/commenteditorsheet.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class ConverterModel;
class FilePickerPresenter;
class QMessageBox;
class QWidget;

namespace Views {
class HelpPresenter;
} // namespace Views

namespace Window {

class CSVColumnMappingPresenter;

class DocumentPresentations final : public QObject
{
    Q_OBJECT

public:
    /// The questions the model can put while a review is open.
    enum class Question { notInLibrary, mediaReplacement, bulkDelete, webReviewDuplicate };
    Q_ENUM(Question)

    /// Lives as long as the window (its child). Also keeps the window's title and file path in
    /// step with the model.
    DocumentPresentations(ConverterModel &model, QWidget &window);
    ~DocumentPresentations() override;

    /// The comment editor on screen, if any.
    [[nodiscard]] Views::CommentEditorSheet *commentEditor() const { return m_editor; }
    /// The question on screen, if it is up.
    [[nodiscard]] QMessageBox *question(Question which) const;
    [[nodiscard]] FilePickerPresenter *filePickers() const { return m_filePickers; }
    [[nodiscard]] CSVColumnMappingPresenter *csvColumns() const { return m_csvColumns; }
    [[nodiscard]] Views::HelpPresenter *help() const { return m_help; }

    /// The bulk-delete question's title for the shown count, with or without a filter.
    [[nodiscard]] static QString bulkDeleteTitle(bool filtering, qsizetype shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Answer {
        QString title;
        enum class Role { plain, destructive, cancel } role = Role::plain;
        std::function<void()> act;
    };

    void scheduleSync();
    void sync();
    void syncEditor();
    void syncQuestion(Question which);
    [[nodiscard]] bool holds(Question which) const;
    [[nodiscard]] QList<Answer> answers(Question which);
    /// The title and the message, as the model stands now.
    void writeTexts(Question which, QMessageBox &box) const;
    void present(Question which);
    static void closeQuietly(QWidget *dialog);
    void updateTitle();
    void updateFilePath();

    ConverterModel &m_model;
    QWidget &m_window;
    QPointer<Views::CommentEditorSheet> m_editor;
    std::array<QPointer<QMessageBox>, 4> m_questions;
    FilePickerPresenter *m_filePickers = nullptr;
    CSVColumnMappingPresenter *m_csvColumns = nullptr;
    Views::HelpPresenter *m_help = nullptr;
    bool m_syncScheduled = false;
};

} // namespace Window
