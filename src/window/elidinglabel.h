#pragma once

#include <QWidget>

namespace Window {

/// One line of text that is shortened with an ellipsis to the width it is given, and again at
/// every resize; its size hint is the whole text's, so a layout gives it the room it wants
/// when there is some. The text is drawn in the palette's window text colour.
class ElidingLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidingLabel(Qt::TextElideMode mode, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] const QString &text() const { return m_text; }
    /// The text as it is drawn at the current width.
    [[nodiscard]] const QString &shownText() const { return m_shown; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_text;
    QString m_shown;
};

} // namespace Window
