#pragma once

// What the import and mapping tests share: their fixture files, a column mapping by header
// texts, and an edit that only has to stand in the undo history.

#include "review/csvreader.h"

#include <QString>
#include <QUndoCommand>

#include <optional>

namespace ImportTesting {

inline QString fixture(const QString &name)
{
    return QStringLiteral(VELLUMAR_TEST_DATA "/") + name;
}

inline CommentParser::CSVColumnMapping columns(const QString &time, const QString &text,
                                               std::optional<QString> author = std::nullopt)
{
    CommentParser::CSVColumnMapping mapping;
    mapping.timeColumn = time;
    mapping.textColumn = text;
    mapping.authorColumn = std::move(author);
    return mapping;
}

class HistoryEntry final : public QUndoCommand
{
public:
    HistoryEntry() : QUndoCommand(QStringLiteral("Edit")) {}
    void undo() override {}
    void redo() override {}
};

} // namespace ImportTesting
