#pragma once

// What the export tests share: the CSV fixture opened through the real import, the five tabs
// whose files the model builds itself, and the rates the start timecodes are read at.

#include "model/convertermodel.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

namespace ExportTesting {

using ExportTab = ConverterModel::ExportTab;

inline QString fixture(const QString &name)
{
    return QStringLiteral(VELLUMAR_TEST_DATA "/") + name;
}

/// Five comments of review.csv at 24 fps, each alone on its frame.
inline void openReview(ConverterModel &model, const QString &path = fixture(QStringLiteral("review.csv")))
{
    model.importCommentExport(path);
    if (!model.source() || model.source()->comments.size() != 5)
        qFatal("the review fixture did not open");
}

inline const QList<ExportTab> &markerTabs()
{
    static const QList<ExportTab> tabs{ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere,
                                       ExportTab::avid, ExportTab::subtitles};
    return tabs;
}

inline QByteArray tabName(ExportTab tab)
{
    return Model::rawValue(tab).toUtf8();
}

/// The same start timecode text on the three timeline tabs.
inline void startTexts(ConverterModel &model, const QString &text)
{
    model.setDavinciStartTimecodeText(text);
    model.setPremiereStartTimecodeText(text);
    model.setAvidStartTimecodeText(text);
}

inline FrameRate rate25()
{
    return FrameRate::all().at(2);
}

inline FrameRate rate2997()
{
    return FrameRate::all().at(3);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ExportTesting
