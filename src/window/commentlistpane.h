#pragma once

// The comment column's content: the search field, the summary line with the Round menu, and
// the list of the shown comments or one of the two empty states. Everything it shows comes
// from the model; every action goes back to it.

#include <QWidget>

class ConverterModel;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class SearchField;

namespace Window {

class CommentCommands;
class CommentListView;

/// The summary line from the counts: the "chosen" form while some comment is not shown, else
/// the plain form when every included comment has a frame of its own, else the markers form.
[[nodiscard]] QString commentSummary(qint64 total, qint64 shown, qint64 included, qint64 markers);

class CommentListPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int roundMenuMaximumWidth = 160;

    CommentListPane(ConverterModel &model, CommentCommands &commands, QWidget *parent = nullptr);

    [[nodiscard]] SearchField *searchField() const { return m_search; }
    [[nodiscard]] CommentListView *list() const { return m_list; }
    [[nodiscard]] QLabel *summary() const { return m_summary; }
    [[nodiscard]] QComboBox *roundMenu() const { return m_round; }
    /// The list, "noResults" or "noComments".
    [[nodiscard]] QWidget *shownBody() const;

private:
    QWidget *makeEmptyState(const QString &name, const QString &symbol, const QString &title,
                            const QString &description, QWidget *buttons);
    /// Counts what the summary reads of the whole set, then shows it.
    void countIncluded();
    void showSummary();
    void showRounds();
    void showBody();

    ConverterModel &m_model;
    SearchField *m_search;
    QLabel *m_summary;
    QComboBox *m_round;
    QStackedWidget *m_body;
    CommentListView *m_list;
    QWidget *m_noResults;
    QWidget *m_noComments;
    QPushButton *m_addComment;
    qint64 m_includedComments = 0;
    qint64 m_includedMarkers = 0;
};

} // namespace Window
