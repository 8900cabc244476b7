#pragma once

#include <QObject>

#include <functional>

class ConverterModel;
class QKeyEvent;
class QMouseEvent;
class QWindow;

/// The keys that drive the player from anywhere in the Welcome and Document windows (Space,
/// Left, Right, J, K, L) and start a comment (C), and the click outside a text field that ends
/// its editing. One application event filter: it acts on an event when it reaches the window
/// itself, which is before the focused control and once per key.
class PlayerKeys final : public QObject
{
    Q_OBJECT

public:
    /// `isMainWindow` tells whether a window is the Welcome or the Document window; keys in any
    /// other window (a dialog, the Settings window, a menu) are left to it.
    PlayerKeys(ConverterModel &model, std::function<bool(const QWindow *)> isMainWindow, QObject *parent = nullptr);
    ~PlayerKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// True when the key was taken.
    bool handleKey(const QKeyEvent &event);
    void handleMousePress(const QWindow &window, const QMouseEvent &event);

    ConverterModel &m_model;
    std::function<bool(const QWindow *)> m_isMainWindow;
};
