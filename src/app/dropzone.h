#pragma once

#include <QAbstractButton>

class QLabel;

/// The Welcome window's invitation: a dashed rounded square with a film symbol and the text
/// under it. The whole rectangle is one button (role and keys included): a click emits
/// `clicked`.
class DropZone final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DropZone(QWidget *parent = nullptr);

protected:
    /// The children draw everything.
    void paintEvent(QPaintEvent *) override {}
    void showEvent(QShowEvent *event) override;

private:
    /// Shows the text and sets the hand cursor, once.
    void finishShowing();

    QLabel *m_text;
};

/// The square with the dashed border and the symbol.
class DropZoneSymbol final : public QWidget
{
public:
    explicit DropZoneSymbol(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The dashed outline shown while a file drag is over the window. It lets every mouse event
/// through and fades in and out.
class DropHighlight final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 120;

    explicit DropHighlight(QWidget *parent);
    /// Fades to shown or hidden; the target state is known at once through `isTargeted`.
    void setTargeted(bool targeted);
    [[nodiscard]] bool isTargeted() const { return m_targeted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_targeted = false;
};
