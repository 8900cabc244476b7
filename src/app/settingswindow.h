#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

class AutomaticUpdates;
class ConverterModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class StandardTextField;

/// The application's settings: export tab labels, the default commenter, the reference folders
/// and the automatic update check, one tab each.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 420;

    /// The model and the updater outlive the window.
    SettingsWindow(ConverterModel &model, AutomaticUpdates &updates, QWidget *parent = nullptr);

    /// Adds the folder to the stored reference folders, shows the list afresh and looks for
    /// libraries again.
    void addFolder(const QString &folder);
    /// Removes the selected folder, keeping every other stored one, and clears the selection.
    void removeSelectedFolder();
    /// Shows the folder dialog, modal to this window.
    void chooseFolder();

    [[nodiscard]] QTabWidget *tabs() const { return m_tabs; }
    [[nodiscard]] QButtonGroup *tabLabelChoices() const { return m_tabLabels; }
    [[nodiscard]] StandardTextField *commenterField() const { return m_commenter; }
    [[nodiscard]] QCheckBox *overrideBox() const { return m_override; }
    [[nodiscard]] QListWidget *folderList() const { return m_folders; }
    [[nodiscard]] QToolButton *addButton() const { return m_add; }
    [[nodiscard]] QToolButton *removeButton() const { return m_remove; }
    [[nodiscard]] QFileDialog *folderDialog() const { return m_folderDialog; }
    [[nodiscard]] QCheckBox *automaticCheckBox() const { return m_automaticCheck; }
    [[nodiscard]] QPushButton *checkNowButton() const { return m_checkNow; }
    /// Says the build has no update feed; shown only then.
    [[nodiscard]] QLabel *noFeedCaption() const { return m_noFeed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *generalPane();
    QWidget *commentsPane();
    QWidget *referenceFoldersPane();
    QWidget *updatesPane();
    void showFolders();
    /// Reads the updater afresh, as each showing of the tab does.
    void showUpdates();

    ConverterModel &m_model;
    AutomaticUpdates &m_updates;
    QTabWidget *m_tabs;
    QButtonGroup *m_tabLabels = nullptr;
    StandardTextField *m_commenter = nullptr;
    QCheckBox *m_override = nullptr;
    QListWidget *m_folders = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_remove = nullptr;
    QPointer<QFileDialog> m_folderDialog;
    QCheckBox *m_automaticCheck = nullptr;
    QPushButton *m_checkNow = nullptr;
    QLabel *m_noFeed = nullptr;
};
