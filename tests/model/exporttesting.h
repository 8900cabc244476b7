#pragma once

// What the export tests share: the CSV fixture opened through the real import, the five tabs
// whose files the model builds itself, and the rates the start timecodes are read at.

#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/modelmedia.h"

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

/// Opens, as the file at `path`, a Frame.io export whose asset name reaches out of any folder.
inline void openEscapingReview(ConverterModel &model, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("the escaping review could not be written");
    file.write(R"({"asset": {"name": "../../x/Ep1:Cut", "fps": 25, "frames": 250},
                  "comments": [{"frame": 10, "text": "Lift the shadows"}]})");
    file.close();
    model.importCommentExport(path);
    if (!model.source() || model.source()->name != QStringLiteral("../../x/Ep1:Cut"))
        qFatal("the escaping review did not open");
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
    model.exports().setDavinciStartTimecodeText(text);
    model.exports().setPremiereStartTimecodeText(text);
    model.exports().setAvidStartTimecodeText(text);
}

/// Starts a video load that its gate holds until the model lets it go: the loading flag stays on.
inline void holdALoad(ConverterModel &model)
{
    model.inputs().gates->close(Model::JobKind::mediaLoad);
    model.loadMedia(QStringLiteral("/nowhere/Cut.mov"), std::nullopt, Model::ReplaceQuestion::skip,
                    Model::MediaRequester::user);
    if (!model.isLoadingMedia())
        qFatal("the held load did not start");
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
