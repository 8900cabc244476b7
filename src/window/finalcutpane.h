#pragma once

#include "window/pickerrequest.h"

#include <QWidget>

class QLabel;

namespace Model {
class CommentEditing;
class ExportSettings;
class LibraryLookup;
} // namespace Model

namespace Window {

class ElidingLabel;

/// The Final Cut Pro pane's form: where the markers go, their type and the commenter, then
/// the library, the event and, for markers on the browser clip, the clip's suffix and the name
/// it will get. Every control follows its area and writes through it.
class FinalCutPane final : public QWidget
{
    Q_OBJECT

public:
    FinalCutPane(Model::ExportSettings &settings, Model::LibraryLookup &library, Model::CommentEditing &editing,
                 PickerRequest askForPicker, QWidget *parent = nullptr);

    /// The footer, for the pane frame's footer column: "No comment selected." when it applies
    /// and the video area is not already asking for the video.
    [[nodiscard]] QWidget *footer() const { return m_footer; }

    /// The clip name rows stand in the form exactly while markers go on the browser clip.
    [[nodiscard]] bool showsClipRows() const;

private:
    QWidget *libraryCell();
    QWidget *eventCell();
    QWidget *clipNameCell();
    void syncLibraryRow();
    void syncClipRows();
    void syncClipName();

    Model::ExportSettings &m_settings;
    Model::LibraryLookup &m_library;
    PickerRequest m_askForPicker;
    QWidget *m_footer = nullptr;
    QWidget *m_forget = nullptr;
    QLabel *m_libraryCaption = nullptr;
    QList<QWidget *> m_clipRows;
    QLabel *m_clipNameCaption = nullptr;
    QWidget *m_sameNameWarning = nullptr;
    ElidingLabel *m_clipName = nullptr;
};

} // namespace Window
