#pragma once

#include "model/modeltypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CommentMarkerStrip;
class ConverterModel;
class PlayerView;
class QLabel;
class QPushButton;

namespace Window {

class SourceBar;

/// What the No Video placeholder's status line is read from.
struct MediaStatusInputs {
    bool isLoadingMedia = false;
    bool hasMedia = false;
    std::optional<QString> locatedEvent;
    Model::Origin origin = Model::Origin::empty;
    bool fcpMarkersNeedMedia = false;
    bool hasLibrary = false;
};

[[nodiscard]] MediaStatusInputs mediaStatusInputs(const ConverterModel &model);

/// Why no video plays, told in one line, with its symbol (none for a plain line).
struct MediaStatusLine {
    enum class Style { secondary, warning };
    QString text;
    QString symbol;
    Style style = Style::secondary;

    bool operator==(const MediaStatusLine &) const = default;
};

/// The first state that holds decides the line; a running load wins over all others.
[[nodiscard]] MediaStatusLine mediaStatusLine(const MediaStatusInputs &inputs);

/// Width over height of the review's picture; a height of 0 counts as 1.
[[nodiscard]] double pictureAspectRatio(qint64 width, qint64 height);

/// Holds one widget at a fixed ratio of width to height, as large as fits its space less the
/// side padding, centred; its ideal and largest height is 260.
class AspectFitBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int idealHeight = 260;
    static constexpr int sidePadding = 20;

    explicit AspectFitBox(QWidget *parent = nullptr);
    /// Lays out this child of the box in place of the one before, which is hidden, not deleted.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }
    void setAspectRatio(double ratio);
    [[nodiscard]] double aspectRatio() const { return m_ratio; }
    /// The content's place for the box's current size.
    [[nodiscard]] QRect contentRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Its owner may delete it (a player view goes with its player).
    QPointer<QWidget> m_content;
    double m_ratio = 16.0 / 9.0;
};

/// The top band of the Document window: the player of the reviewed video (or the No Video
/// placeholder that says why none plays and offers to choose one), the timeline with the
/// comment markers between the start and end timecodes, and the source bar. It exists while a
/// review is open and stores nothing of its own.
class VideoArea final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoArea(ConverterModel &model, QWidget *parent = nullptr);
    ~VideoArea() override;

    [[nodiscard]] AspectFitBox *playerBlock() const { return m_block; }
    /// The player's view while the model has a player, else null.
    [[nodiscard]] PlayerView *playerView() const { return m_player; }
    /// The No Video placeholder; shown while the model has no player.
    [[nodiscard]] QWidget *placeholder() const { return m_placeholder; }
    [[nodiscard]] QLabel *statusText() const { return m_statusText; }
    [[nodiscard]] CommentMarkerStrip *markerStrip() const { return m_strip; }
    [[nodiscard]] QLabel *startTimecode() const { return m_start; }
    [[nodiscard]] QLabel *endTimecode() const { return m_end; }
    [[nodiscard]] SourceBar *sourceBar() const { return m_sourceBar; }
    /// Puts the library menu beside Choose Video…, in place of the one there; it shows while
    /// markers on the browser clip need the video. The area takes ownership.
    void setLibraryMenu(QWidget *menu);
    [[nodiscard]] QWidget *libraryMenu() const { return m_libraryMenu; }

private:
    QWidget *makePlaceholder();
    void syncPlayer();
    void syncStatus();
    void syncSource();

    ConverterModel &m_model;
    AspectFitBox *m_block;
    QWidget *m_placeholder = nullptr;
    PlayerView *m_player = nullptr;
    QLabel *m_statusSymbol = nullptr;
    QLabel *m_statusText = nullptr;
    /// Beside Choose Video…, holds the library menu once one is given.
    QWidget *m_menuSlot = nullptr;
    QWidget *m_libraryMenu = nullptr;
    CommentMarkerStrip *m_strip;
    QLabel *m_start;
    QLabel *m_end;
    SourceBar *m_sourceBar;
};

} // namespace Window
