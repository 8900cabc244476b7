#pragma once

#include <QComboBox>

namespace Window {

/// A pop-up menu as wide as its longest item when there is room for it (a maximum width caps
/// it), that gives way to its neighbours down to a few letters and then shows its current item
/// shortened with an ellipsis instead of cutting it mid-letter.
class ElidingComboBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

    /// The current item's text as it is drawn at the current width.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int textRoom() const;
};

} // namespace Window
