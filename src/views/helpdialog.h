#pragma once

// The built-in user guide: six sections in a list beside a scrolling page.

#include <QDialog>
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <optional>

class QListWidget;
class QScrollArea;
class QSplitter;

namespace Model {
class WindowRequests;
}

namespace Views {

/// The shortcut of the application's action with this object name, when one is bound.
using ShortcutLookup = std::function<std::optional<QKeySequence>(const QString &actionName)>;

/// Looks through the actions of every top-level window (the menus' own actions).
[[nodiscard]] std::optional<QKeySequence> menuShortcut(const QString &actionName);

/// One row of the shortcuts page.
struct ShortcutRow {
    int group = 0;
    /// The menu action whose shortcut the row shows; empty for keys no menu carries.
    QString actionName;
    /// The keys shown when no action of that name is bound.
    QKeySequence keys;
    /// Shown as it stands instead of `keys` (several keys in one row).
    QString fixedLabel;
    QString description;
};

/// Every row of the shortcuts page, in order.
[[nodiscard]] QList<ShortcutRow> shortcutRows();
/// The label a row shows.
[[nodiscard]] QString shortcutLabel(const ShortcutRow &row, const ShortcutLookup &lookup);

class HelpDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Section { quickStart, writing, webReview, nleGuide, csvMapping, shortcuts };
    Q_ENUM(Section)

    static constexpr QSize fixedSize{700, 520};
    static constexpr int listMinimumWidth = 180;
    static constexpr int listIdealWidth = 200;
    static constexpr int listMaximumWidth = 240;

    /// Window-modal on the parent; starts on Quick Start.
    explicit HelpDialog(QWidget *parent, ShortcutLookup lookup = &menuShortcut);

    [[nodiscard]] static QList<Section> sections();
    [[nodiscard]] static QString title(Section section);

    [[nodiscard]] Section section() const { return m_section; }
    void setSection(Section section);

    [[nodiscard]] QListWidget *sectionList() const { return m_list; }
    [[nodiscard]] QSplitter *splitter() const { return m_splitter; }
    [[nodiscard]] QScrollArea *pageArea() const { return m_scroll; }

private:
    void buildPage();

    ShortcutLookup m_lookup;
    Section m_section = Section::quickStart;
    QListWidget *m_list;
    QSplitter *m_splitter;
    QScrollArea *m_scroll;
};

/// Builds the page of a section (helppages.cpp).
[[nodiscard]] QWidget *helpPage(HelpDialog::Section section, const ShortcutLookup &lookup);

/// Presents the help on its window while the model asks for it (`isShowingHelp`) and the
/// window is the one the Help command brought up; the dialog's end clears the flag.
class HelpPresenter final : public QObject
{
    Q_OBJECT

public:
    enum class PresentsWhen { noReviewOpen, reviewOpen };

    HelpPresenter(Model::WindowRequests &requests, QWidget &window, PresentsWhen when);

    [[nodiscard]] HelpDialog *dialog() const { return m_dialog; }

private:
    void update();

    Model::WindowRequests &m_requests;
    QWidget &m_window;
    PresentsWhen m_when;
    QPointer<HelpDialog> m_dialog;
};

} // namespace Views
