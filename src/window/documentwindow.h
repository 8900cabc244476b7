#pragma once

#include "window/savequestion.h"
#include "window/tabsizing.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class ConverterModel;
class QPropertyAnimation;
class QToolBar;

namespace Window {

/// What every Document window of a run shares: the height its last tab sizing aimed for.
struct TabSizingMemory {
    std::optional<int> lastAimedHeight;
};

/// The window in which an open review is worked on. It keeps its title, edited mark and file
/// path in step with the model, fits its height to the selected export tab, and asks before
/// unsaved comments would be lost when it closes. It never closes itself: an accepted close
/// marks the model as closing the window and resets it.
class DocumentWindow final : public QMainWindow
{
    Q_OBJECT

public:
    /// `memory` must outlive the window.
    DocumentWindow(ConverterModel &model, SaveReview save, TabSizingMemory &memory, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    [[nodiscard]] QToolBar *toolBar() const { return m_toolBar; }
    /// The question of a close in progress, if one is up.
    [[nodiscard]] QWidget *closeQuestion() const { return m_closeQuestion; }
    /// The frame-height animation of the last tab switch while it runs.
    [[nodiscard]] bool isResizing() const;

signals:
    /// The window accepted a close; the model has been reset.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTitle();
    void updateFilePath();
    /// Sizes the window for the model's tab when the tab differs from the one handled last.
    void syncTab();
    enum class Motion { immediate, animated };
    void resizeForTab(Model::ExportTab tab, Motion motion);
    void answerCloseQuestion(SaveAnswer answer);
    void closeWithoutAsking();

    ConverterModel &m_model;
    SaveReview m_save;
    TabSizingMemory &m_memory;
    QToolBar *m_toolBar = nullptr;
    QPointer<QWidget> m_closeQuestion;
    QPointer<QPropertyAnimation> m_animation;
    std::optional<Model::ExportTab> m_lastHandledTab;
    bool m_hasAppeared = false;
    bool m_isHandlingClose = false;
    bool m_closeConfirmed = false;
};

} // namespace Window
