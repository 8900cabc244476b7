/*
 * Mirrors the converter model's opening progress in a row with a text and a Cancel button. Each
 * openingProgressChanged signal leads to showProgress, which reads the file number and count
 * afresh from the model and shows or hides the whole bar. Cancel goes straight to the model, so
 * the bar keeps no progress of its own.
 */
#include "views/openingbar.h"

#include "model/convertermodel.h"
#include "views/viewstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

namespace Views {

OpeningBar::OpeningBar(ConverterModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_title(new QLabel), m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(u"openingBar"_qs);
    applyTextStyle(this, TextStyle::callout);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_title->setObjectName(u"openingTitle"_qs);
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 1);
    m_cancel->setObjectName(u"cancelOpening"_qs);
    m_cancel->setAccessibleName(tr("Cancel opening"));
    m_cancel->setToolTip(tr("Open no further file; those opened so far stay"));
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, &model, &ConverterModel::cancelOpening);
    connect(&model, &ConverterModel::openingProgressChanged, this, &OpeningBar::showProgress);
    // The signal reports only later changes, so a bar made while files are already opening needs
    // this first call.
    showProgress();
}

void OpeningBar::showProgress()
{
    const qsizetype count = m_model.openingFileCount();
    // File 2 of 5 shows the bar; 1 of 1, or a number of 0, hides it.
    const bool shown = count > 1 && m_model.openingFileNumber() > 0;
    if (shown) {
        const QLocale locale;
        m_title->setText(tr("Opening %1 of %2").arg(locale.toString(m_model.openingFileNumber()), locale.toString(count)));
        m_title->setAccessibleName(m_title->text());
    }
    setVisible(shown);
}

void OpeningBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadeColor(palette(), Shade::quaternary));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace Views
