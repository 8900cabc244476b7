#pragma once

#include "window/commentcolumnsetting.h"
#include "window/savequestion.h"
#include "window/tabsizing.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class ConverterModel;
class DismissibleErrorBanner;
class QAction;
class QProgressBar;
class QPropertyAnimation;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class SharePresenter;

namespace Views {
class FileReadBar;
}

namespace Window {

class CommentCommands;
class DocumentPresentations;

class DropHighlight;
class ExportArea;
class HeightGlide;
class NoticesBar;

/// What every Document window of a run shares: the height its last tab sizing aimed for.
struct TabSizingMemory {
    std::optional<int> lastAimedHeight;
};

/// The window in which an open review is worked on: the video area on top, under it the main
/// column (error banner, export area, notices bar) and the comment column on the right, with
/// the Add Comment, Export, Share and Comments toolbar. Files dropped anywhere on it are opened.
/// It keeps its title, edited mark and file path in step with the model, fits its height to
/// the selected export tab, and asks before unsaved comments would be lost when it closes. It
/// never closes itself: an accepted close marks the model as closing the window and resets it.
class DocumentWindow final : public QMainWindow
{
    Q_OBJECT

public:
    /// `memory` must outlive the window.
    DocumentWindow(ConverterModel &model, SaveReview save, TabSizingMemory &memory, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    static constexpr int mainMinimumWidth = 560;
    static constexpr int mainMinimumHeight = 640;
    static constexpr int maximumWidthWithComments = 1460;
    static constexpr int maximumWidthWithoutComments = 900;
    static constexpr int commentColumnMinimum = 300;
    static constexpr int commentColumnDefault = 380;
    static constexpr int commentColumnMaximum = 560;

    [[nodiscard]] QToolBar *toolBar() const { return m_toolBar; }
    [[nodiscard]] QAction *addCommentAction() const { return m_addComment; }
    [[nodiscard]] QAction *exportAction() const { return m_export; }
    /// Not connected here: the share operation is wired by whoever owns it.
    [[nodiscard]] QAction *shareAction() const { return m_share; }
    [[nodiscard]] QAction *commentsAction() const { return m_comments; }
    [[nodiscard]] QToolButton *toolButton(QAction *action) const;
    /// The small busy indicator that stands in for the action's label, if it has one.
    [[nodiscard]] QProgressBar *busyIndicator(QAction *action) const;

    [[nodiscard]] QSplitter *splitter() const { return m_splitter; }
    [[nodiscard]] QWidget *mainColumn() const { return m_mainColumn; }
    [[nodiscard]] QWidget *commentColumn() const { return m_commentColumn; }
    [[nodiscard]] DismissibleErrorBanner *errorBanner() const { return m_errorBanner; }
    [[nodiscard]] Views::FileReadBar *fileReadBar() const { return m_fileRead; }
    [[nodiscard]] ExportArea *exportArea() const { return m_exportArea; }
    [[nodiscard]] NoticesBar *noticesBar() const { return m_noticesBar; }
    [[nodiscard]] QWidget *dropHighlight() const;
    [[nodiscard]] SharePresenter *sharePresenter() const { return m_sharePresenter; }
    /// The eases of the column around the error banner and around the notices bar when the
    /// messages change.
    [[nodiscard]] HeightGlide *bannerGlide() const { return m_bannerGlide; }
    [[nodiscard]] HeightGlide *noticesGlide() const { return m_noticesGlide; }
    /// The dialogs the model asks for on this window.
    [[nodiscard]] DocumentPresentations *presentations() const { return m_presentations; }

    /// Puts the comment list into the comment column, in place of what was there; the window
    /// takes ownership. While none is set, the window itself lowers a raised search trigger.
    void setCommentList(QWidget *list);
    [[nodiscard]] QWidget *commentList() const { return m_commentList; }
    /// The comment commands the list's context menu uses; the menu bar's Edit menu adds their
    /// actions.
    [[nodiscard]] CommentCommands *commentCommands() const { return m_commentCommands; }
    /// Puts the video area into the top band, in place of what was there; the window takes
    /// ownership.
    void setVideoArea(QWidget *area);
    [[nodiscard]] QWidget *videoArea() const { return m_videoArea; }

    [[nodiscard]] bool showsComments() const { return m_showsComments; }
    /// Shows or hides the comment column and remembers the choice, except while the window is
    /// closing, so that emptying a closing window never changes what the user chose.
    void setShowsComments(bool shows);
    /// The question of a close in progress, if one is up.
    [[nodiscard]] QWidget *closeQuestion() const { return m_closeQuestion; }
    /// The frame-height animation of the last tab switch while it runs.
    [[nodiscard]] bool isResizing() const;

signals:
    /// The window accepted a close; the model has been reset.
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildToolBar();
    QAction *addToolAction(const QString &text, const QString &symbol, bool withBusyIndicator);
    void buildContent();
    void animateMessages();
    void syncToolBar();
    void syncCommentColumn();
    void syncMainColumn();
    /// Sizes the window for the model's tab when the tab differs from the one handled last.
    void syncTab();
    enum class Motion { immediate, animated };
    void resizeForTab(Model::ExportTab tab, Motion motion);
    void answerCloseQuestion(SaveAnswer answer);
    void closeWithoutAsking();

    ConverterModel &m_model;
    SaveReview m_save;
    TabSizingMemory &m_memory;
    CommentColumnSetting m_commentSetting;
    bool m_showsComments = true;
    QToolBar *m_toolBar = nullptr;
    QAction *m_addComment = nullptr;
    QAction *m_export = nullptr;
    QAction *m_share = nullptr;
    QAction *m_comments = nullptr;
    SharePresenter *m_sharePresenter = nullptr;
    DocumentPresentations *m_presentations = nullptr;
    QWidget *m_body = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_mainColumn = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_videoArea = nullptr;
    QWidget *m_exportColumn = nullptr;
    DismissibleErrorBanner *m_errorBanner = nullptr;
    Views::FileReadBar *m_fileRead = nullptr;
    ExportArea *m_exportArea = nullptr;
    NoticesBar *m_noticesBar = nullptr;
    HeightGlide *m_bannerGlide = nullptr;
    HeightGlide *m_noticesGlide = nullptr;
    QWidget *m_commentColumn = nullptr;
    QWidget *m_commentList = nullptr;
    CommentCommands *m_commentCommands = nullptr;
    DropHighlight *m_dropHighlight = nullptr;
    QPointer<QWidget> m_closeQuestion;
    QPointer<QPropertyAnimation> m_animation;
    std::optional<Model::ExportTab> m_lastHandledTab;
    bool m_hasAppeared = false;
    bool m_isHandlingClose = false;
    bool m_closeConfirmed = false;
};

} // namespace Window
