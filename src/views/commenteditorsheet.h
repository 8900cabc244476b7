#pragma once

// The form in which a comment is written or changed. It edits the model's draft in place, field
// by field, and holds no copy of it: every control re-reads the draft when the model notifies.

#include <QDialog>
#include <QUuid>

class ConverterModel;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class StandardTextField;

namespace Views {

class CommentEditorSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 460;
    static constexpr int labelWidth = 90;
    static constexpr int textHeight = 110;

    /// A window-modal editor of the model's draft with this id; closing it any other way than
    /// by committing drops that draft (a newer draft is left alone).
    CommentEditorSheet(ConverterModel &model, QUuid draftID, QWidget *parent);

    [[nodiscard]] QUuid draftID() const { return m_draftID; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] StandardTextField *timecodeField() const { return m_timecode; }
    [[nodiscard]] QPushButton *usePlayheadButton() const { return m_usePlayhead; }
    [[nodiscard]] QWidget *timecodeWarning() const { return m_warning; }
    [[nodiscard]] QPlainTextEdit *textEditor() const { return m_text; }
    [[nodiscard]] StandardTextField *authorField() const { return m_author; }
    [[nodiscard]] StandardTextField *markerNameField() const { return m_markerName; }
    [[nodiscard]] QCheckBox *alreadyDoneBox() const { return m_done; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }
    /// Add Comment or Save.
    [[nodiscard]] QPushButton *commitButton() const { return m_commit; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTimecodeCell();
    QWidget *buildMarkerNameCell();
    void refresh();

    ConverterModel &m_model;
    QUuid m_draftID;
    QLabel *m_title = nullptr;
    StandardTextField *m_timecode = nullptr;
    QPushButton *m_usePlayhead = nullptr;
    QWidget *m_warning = nullptr;
    QPlainTextEdit *m_text = nullptr;
    StandardTextField *m_author = nullptr;
    StandardTextField *m_markerName = nullptr;
    QCheckBox *m_done = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_commit = nullptr;
};

/// Gives a push button the filled accent look of a form's main action. Its Return stays unbound:
/// the button is neither default nor auto-default.
void makeProminent(QPushButton *button);

} // namespace Views
