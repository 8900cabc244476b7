#pragma once

#include <QWidget>

class ConverterModel;
class QLabel;
class QPushButton;

namespace Views {

/// Shows a hand-off of many files while they open one after another: "Opening N of M" and a
/// Cancel button that stops before the next file. Hidden for a single file.
class OpeningBar final : public QWidget
{
    Q_OBJECT

public:
    /// The model outlives the bar.
    explicit OpeningBar(ConverterModel &model, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showProgress();

    ConverterModel &m_model;
    QLabel *m_title;
    QPushButton *m_cancel;
};

} // namespace Views
