#pragma once

#include "model/filepickers.h"
#include "model/modeltypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct WindowRequestsTesting;

namespace Platform {
class TemporaryFiles;
}

namespace Model {

class ExportSettings;
class LibraryLookup;
class MessageCenter;
class ReportJob;
class WebReviewSession;
struct ModelInputs;

/// What the window requests need of the open review; the façade answers.
struct RequestSources {
    /// A review is open.
    std::function<bool()> reviewOpen;
    /// Opens the files as the Open command does, one after another.
    std::function<void(const QStringList &paths)> open;
    /// Loads the video as the user's own choice, asking before a set with comments changes video.
    std::function<void(const QString &path)> loadVideo;
};

/// What the model asks of the windows and hears back: the file picker of a kind with its
/// answer, the file prepared for the share menu, the help, the search focus and the comment
/// column, and the mark of a Document window closing. Nothing here is the review's own state: a
/// window presents each request and ends it; the Welcome window presents them while no review
/// is open, the Document window while one is.
class WindowRequests final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<Model::FilePickerKind> activePicker READ activePicker WRITE setActivePicker NOTIFY activePickerChanged)
    Q_PROPERTY(std::optional<QString> fileToShare READ fileToShare WRITE setFileToShare NOTIFY fileToShareChanged)
    Q_PROPERTY(bool isPreparingShare READ isPreparingShare NOTIFY isPreparingShareChanged)
    Q_PROPERTY(bool isShowingHelp READ isShowingHelp WRITE setIsShowingHelp NOTIFY isShowingHelpChanged)
    Q_PROPERTY(bool isClosingWindow READ isClosingWindow WRITE setIsClosingWindow NOTIFY isClosingWindowChanged)
    // Derived; notifies with the model's hasSource.
    Q_PROPERTY(bool reviewOpen READ reviewOpen NOTIFY reviewOpenChanged)

public:
    /// Everything handed in must outlive it.
    WindowRequests(const ModelInputs &inputs, RequestSources sources, MessageCenter &messages, ReportJob &report,
                   WebReviewSession &webReview, LibraryLookup &library, ExportSettings &exports,
                   Platform::TemporaryFiles &files, QObject *parent = nullptr);

    [[nodiscard]] const std::optional<FilePickerKind> &activePicker() const { return m_activePicker; }
    [[nodiscard]] const std::optional<QString> &fileToShare() const { return m_fileToShare; }
    [[nodiscard]] bool isPreparingShare() const { return m_isPreparingShare; }
    [[nodiscard]] bool isShowingHelp() const { return m_isShowingHelp; }
    [[nodiscard]] bool isClosingWindow() const { return m_isClosingWindow; }
    /// A review is open: the Document window presents the requests, else the Welcome window.
    [[nodiscard]] bool reviewOpen() const { return m_sources.reviewOpen(); }
    /// Bookkeeping, notifying nobody: the kind the picker's answer is for.
    [[nodiscard]] const std::optional<FilePickerKind> &pendingPicker() const { return m_pendingPicker; }

    void setFileToShare(const std::optional<QString> &value);
    void setIsShowingHelp(bool value);
    void setIsClosingWindow(bool value);

    // Pickers.
    /// Asks the windows for a picker of the kind, unless a picker or an export save dialog is open.
    void presentPicker(FilePickerKind kind);
    /// Acts on the picker's result for the kind asked for last.
    void handlePickedFiles(const PickerResult &result);

    // Share.
    /// Prepares the selected tab's file for the share menu, or shows why it cannot.
    void shareCurrentTab();
    /// A share under way is forgotten: its file, when made, is not offered.
    void stopForNewReview();

    // Menu commands.
    /// Asks the window to put the focus in the comment search.
    void requestSearchFocus();
    /// Asks the window to show or hide the comment column.
    void toggleComments();
    void showHelp();

signals:
    void activePickerChanged();
    void fileToShareChanged();
    void isPreparingShareChanged();
    void isShowingHelpChanged();
    void isClosingWindowChanged();
    void reviewOpenChanged();
    /// The menus ask the window to put the focus in the comment search.
    void focusSearchRequested();
    /// The menus ask the window to show or hide the comment column.
    void toggleCommentsRequested();

private:
    // Only the picker and the share write these; tests reach them through their seam.
    friend struct ::WindowRequestsTesting;

    void setActivePicker(const std::optional<FilePickerKind> &value);
    void setIsPreparingShare(bool value);
    /// The file to share for the tab, or the reason it could not be made.
    void makeShareFile(ExportTab tab, std::function<bool()> wanted,
                       std::function<void(std::optional<QString> file, QString failure)> done);
    void finishShare(quint64 ticket, ExportTab tab, const std::optional<QString> &file, const QString &failure);

    const ModelInputs &m_inputs;
    RequestSources m_sources;
    MessageCenter &m_messages;
    ReportJob &m_report;
    WebReviewSession &m_webReview;
    LibraryLookup &m_library;
    ExportSettings &m_exports;
    /// Shared copies go here; the model clears them with the review.
    Platform::TemporaryFiles &m_files;

    std::optional<FilePickerKind> m_activePicker;
    std::optional<FilePickerKind> m_pendingPicker;
    std::optional<QString> m_fileToShare;
    bool m_isPreparingShare = false;
    bool m_isShowingHelp = false;
    bool m_isClosingWindow = false;
    /// Taken afresh by every share and by a reset.
    quint64 m_shareTicket = 0;
};

} // namespace Model
