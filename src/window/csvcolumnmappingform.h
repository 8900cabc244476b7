#pragma once

// The form in which the user points the CSV reader at the columns of a comment export: the first
// rows of the file, one menu per comment field, and the mapping handed back to the model.

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>

class ConverterModel;
class QAbstractScrollArea;
class QComboBox;
class QPushButton;
class QTableView;

namespace Window {

class CSVPreviewModel;
class HeaderChoices;

class CSVColumnMappingForm final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int formWidth = 520;
    static constexpr int labelWidth = 110;

    /// The eight fields of the pending mapping, in the form's order.
    enum class Column { time, text, file, author, completed, annotation, reply, type };
    Q_ENUM(Column)

    /// Window-modal; reads and writes the model's preview and pending mapping. Closing it
    /// changes nothing by itself: its presenter decides what a close means.
    CSVColumnMappingForm(ConverterModel &model, QWidget *parent);

    [[nodiscard]] QComboBox *picker(Column column) const;
    /// The box around the preview rows; hidden without sample rows.
    [[nodiscard]] QWidget *preview() const { return m_previewBox; }
    /// The one item view of the preview rows, scrolling sideways.
    [[nodiscard]] QAbstractScrollArea *previewScroll() const;
    /// The preview's texts, row by row (the header row first).
    [[nodiscard]] QList<QStringList> previewCells() const;
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QPushButton *useButton() const { return m_use; }

private:
    [[nodiscard]] HeaderChoices *choicesFor(Column column) const;
    void rebuildPreview();
    void fitHeight();
    void refresh();
    void choose(Column column, int index);

    ConverterModel &m_model;
    QWidget *m_previewBox = nullptr;
    QTableView *m_previewView = nullptr;
    CSVPreviewModel *m_previewModel = nullptr;
    HeaderChoices *m_choicesWithNone = nullptr;
    HeaderChoices *m_choices = nullptr;
    QList<QComboBox *> m_pickers;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_use = nullptr;
};

/// Shows the form on its window while the model is choosing CSV columns. The Welcome window's
/// presenter shows it while no review is open (a CSV export opened from there that the reader
/// could not map), the Document window's while one is, so the form opens on one window only.
/// A close by the user (Cancel, Escape, the title bar, its window closing) ends the choice and
/// resets the pending mapping; a choice the model ends itself closes the form and keeps it.
class CSVColumnMappingPresenter final : public QObject
{
    Q_OBJECT

public:
    enum class PresentsWhen { noReviewOpen, reviewOpen };

    CSVColumnMappingPresenter(ConverterModel &model, QWidget &window, PresentsWhen when);
    ~CSVColumnMappingPresenter() override;

    [[nodiscard]] CSVColumnMappingForm *form() const { return m_form; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleUpdate();
    void update();
    void closeQuietly();

    ConverterModel &m_model;
    QWidget &m_window;
    PresentsWhen m_when;
    QPointer<CSVColumnMappingForm> m_form;
    bool m_updateScheduled = false;
};

} // namespace Window
