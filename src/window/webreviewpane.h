#pragma once

#include "model/modeltypes.h"
#include "window/webreviewareas.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QFont;
class QGridLayout;
class QLabel;
class QPushButton;
class StandardTextField;

namespace Window {

class ExportArea;
class RoundsPopover;

namespace WebReview {

/// The widest of the labels on one line in the font, rounded up to a whole pixel.
[[nodiscard]] int labelColumnWidth(const QStringList &labels, const QFont &font);

/// A link was typed in Vimeo mode that is no Vimeo page link (a YouTube link, say).
[[nodiscard]] bool showsVimeoOnlyHint(const QString &videoLink, bool hasValidVimeoLink);

enum class LinkWarning { none, invalidDownloadLink, invalidVimeoLink };

/// What the footer says about the link of the mode: nothing for an empty (or blank) link and in
/// Local mode, whatever a field still holds.
[[nodiscard]] LinkWarning linkWarning(Model::WebReviewVideoMode mode, const QString &downloadLink,
                                      const QString &videoLink, bool hasValidDownloadLink, bool hasValidVimeoLink);
[[nodiscard]] QString text(LinkWarning warning);

} // namespace WebReview

/// The Web Review pane: the video source with its link row, the round the next page belongs to
/// (the Rounds Log button and its popover) and the round note; its footer checks the link. The
/// label column is as wide as the longest translated label, and the pane that plus the control
/// column.
class WebReviewPane final : public QWidget
{
    Q_OBJECT

public:
    explicit WebReviewPane(const WebReviewAreas &areas, QWidget *parent = nullptr);
    ~WebReviewPane() override;

    /// Puts a pane into the export area's Web Review frame, in place of the frame's title, with
    /// its footer in the frame's footer column, and keeps the frame as wide as the pane.
    static WebReviewPane *install(ExportArea &area, const WebReviewAreas &areas);

    /// The measured label column and the pane's width (the column, 8 and 240).
    [[nodiscard]] int labelWidth() const { return m_labelWidth; }
    [[nodiscard]] int paneWidth() const;
    /// The link warning under the form; owned by the pane until a frame takes it.
    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] QPushButton *roundsButton() const { return m_roundsButton; }
    [[nodiscard]] QAbstractButton *modeButton(Model::WebReviewVideoMode mode) const;

    /// The rounds popover is up. Set false by every way the popover goes.
    [[nodiscard]] bool isShowingRoundsPopover() const { return m_showingPopover; }
    void setShowingRoundsPopover(bool showing);
    [[nodiscard]] RoundsPopover *roundsPopover() const;

signals:
    void paneWidthChanged(int width);
    void showingRoundsPopoverChanged(bool showing);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildVideoSection();
    QWidget *buildRoundsSection();
    void buildFooter();
    void retranslate();
    void measureLabels();
    void syncMode();
    void syncLinkChecks();
    void syncRoundsButton();
    void openPopover();

    WebReviewAreas m_areas;
    int m_labelWidth = 0;
    /// The five row labels, then the Local row's empty one.
    QList<QLabel *> m_labels;
    QButtonGroup *m_modes = nullptr;
    StandardTextField *m_downloadField = nullptr;
    QLabel *m_downloadCaption = nullptr;
    StandardTextField *m_vimeoField = nullptr;
    QLabel *m_vimeoHint = nullptr;
    QLabel *m_localCaption = nullptr;
    /// The rows that only one mode shows: label and control cell.
    QList<QWidget *> m_downloadRow;
    QList<QWidget *> m_vimeoRow;
    QList<QWidget *> m_localRow;
    QPushButton *m_roundsButton = nullptr;
    QLabel *m_roundsIcon = nullptr;
    QLabel *m_roundsText = nullptr;
    StandardTextField *m_noteField = nullptr;
    // Lives in the frame's footer column, which may go first.
    QPointer<QWidget> m_footer;
    QLabel *m_footerText = nullptr;
    QPointer<RoundsPopover> m_popover;
    bool m_showingPopover = false;
};

} // namespace Window
