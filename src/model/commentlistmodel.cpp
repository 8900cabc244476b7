#include "model/commentlistmodel.h"

#include "export/markerlabels.h"
#include "media/videoplayercontroller.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/webreviewsession.h"
#include "review/timecode.h"

#include <QSet>

namespace {

// Beyond this many separate runs a reset is cheaper for the view than one signal per run.
constexpr int maxFineRuns = 64;

/// The ids that both lists hold keep their order: removals then insertions get from one to the
/// other.
bool keptInOrder(const QList<ReviewComment> &from, const QList<ReviewComment> &to, const QSet<QUuid> &toIds,
                 const QSet<QUuid> &fromIds)
{
    qsizetype j = 0;
    for (const ReviewComment &comment : from) {
        if (!toIds.contains(comment.id))
            continue;
        while (j < to.size() && !fromIds.contains(to[j].id))
            ++j;
        if (j >= to.size() || to[j].id != comment.id)
            return false;
        ++j;
    }
    return true;
}

/// The runs of consecutive rows whose comment the other list lacks, as first and last row.
QList<std::pair<int, int>> runsMissingFrom(const QList<ReviewComment> &rows, const QSet<QUuid> &otherIds)
{
    QList<std::pair<int, int>> runs;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (otherIds.contains(rows[row].id))
            continue;
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = int(row);
        else
            runs.append({int(row), int(row)});
    }
    return runs;
}

} // namespace

CommentListModel::CommentListModel(ConverterModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_rows(model.editing().visibleComments())
    , m_hovered(model.editing().hoveredCommentID())
{
    rebuildRowIndex();
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this, &CommentListModel::followShownComments);
    connect(&m_model.editing(), &Model::CommentEditing::shownCommentReplaced, this, &CommentListModel::replaceRow);
    connect(&m_model.editing(), &Model::CommentEditing::excludedChanged, this, [this] { changeAll({includedRole}); });
    connect(&m_model, &ConverterModel::includeCommenterChanged, this, [this] {
        m_labels.clear();
        changeAll({Qt::DisplayRole});
    });
    connect(&m_model, &ConverterModel::sourceChanged, this, [this] { changeAll({timecodeRole, roundTitleRole}); });
    connect(&m_model.webReview(), &Model::WebReviewSession::webReviewRoundsChanged, this, [this] { changeAll({roundTitleRole}); });
    connect(&m_model.editing(), &Model::CommentEditing::hoveredCommentIDChanged, this, [this] {
        const std::optional<QUuid> old = m_hovered;
        m_hovered = m_model.editing().hoveredCommentID();
        changeRowOf(old);
        changeRowOf(m_hovered);
    });
    connect(&m_model, &ConverterModel::playerControllerChanged, this, &CommentListModel::followPlayer);
    followPlayer();
}

CommentListModel::~CommentListModel() = default;

int CommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReviewComment &comment = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return label(comment);
    case idRole:
        return comment.id;
    case frameRole:
        return comment.frame;
    case timecodeRole:
        return m_model.source() ? timecodeString(comment.frame, m_model.source()->frameRate) : QString();
    case includedRole:
        return !m_model.editing().excluded().contains(comment.index);
    case completedRole:
        return comment.completed;
    case drawingRole:
        return comment.hasAnnotation;
    case roundRole:
        return comment.reviewRound ? QVariant(*comment.reviewRound) : QVariant();
    case roundTitleRole:
        return comment.reviewRound ? QVariant(m_model.webReview().reviewRoundTitle(*comment.reviewRound)) : QVariant();
    case playerHereRole:
        return m_player && m_player->currentFrame() == comment.frame;
    case hoveredRole:
        return m_hovered == comment.id;
    case Qt::CheckStateRole:
        return m_model.editing().excluded().contains(comment.index) ? Qt::Unchecked : Qt::Checked;
    case Qt::AccessibleDescriptionRole:
        return accessibleDescription(comment);
    default:
        return {};
    }
}

Qt::ItemFlags CommentListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QString CommentListModel::label(const ReviewComment &comment) const
{
    // Beyond this many comments the kept texts start over.
    constexpr qsizetype maxLabels = 1 << 18;
    auto found = m_labels.find(comment.id);
    if (found != m_labels.end() && found->comment == comment)
        return found->text;
    if (found == m_labels.end() && m_labels.size() >= maxLabels)
        m_labels.clear();
    const QString text = FCPXMLBuilder::markerLabel(comment, m_model.includeCommenter() ? IncludeCommenter::yes
                                                                                        : IncludeCommenter::no);
    m_labels.insert(comment.id, Label{comment, text});
    return text;
}

QString CommentListModel::accessibleDescription(const ReviewComment &comment) const
{
    // In the row's own order: the check box, then the badges.
    QStringList parts{tr("Include this comment")};
    if (m_player && m_player->currentFrame() == comment.frame)
        parts.append(tr("Player is here"));
    if (m_model.source())
        parts.append(timecodeString(comment.frame, m_model.source()->frameRate));
    if (comment.completed)
        parts.append(tr("Marked complete in the review"));
    if (comment.hasAnnotation)
        parts.append(tr("Has a drawing"));
    if (comment.reviewRound)
        parts.append(m_model.webReview().reviewRoundTitle(*comment.reviewRound));
    return parts.join(QStringLiteral(", "));
}

QHash<int, QByteArray> CommentListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{idRole, "id"},
                  {frameRole, "frame"},
                  {timecodeRole, "timecode"},
                  {includedRole, "included"},
                  {completedRole, "completed"},
                  {drawingRole, "drawing"},
                  {roundRole, "round"},
                  {roundTitleRole, "roundTitle"},
                  {playerHereRole, "playerHere"},
                  {hoveredRole, "hovered"}});
    return names;
}

int CommentListModel::rowOf(const QUuid &id) const
{
    return m_rowOf.value(id, -1);
}

std::optional<ReviewComment> CommentListModel::commentAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

void CommentListModel::rebuildRowIndex()
{
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_rowOf.insert(m_rows[row].id, int(row));
}

void CommentListModel::replaceRow(qsizetype row)
{
    // The rows are the shown list as it was before this one comment changed: take the new list
    // over (shared, not copied) and repaint the row. Anything else is left to the comparison.
    const QList<ReviewComment> &next = m_model.editing().visibleComments();
    if (row < 0 || row >= m_rows.size() || next.size() != m_rows.size() || next[row].id != m_rows[row].id)
        return;
    m_rows = next;
    emit dataChanged(index(int(row)), index(int(row)));
}

void CommentListModel::followShownComments()
{
    const QList<ReviewComment> &next = m_model.editing().visibleComments();
    // One list shared by both holds the same rows: nothing came, went or changed.
    if (m_rows.isSharedWith(next) && m_rows.size() == next.size())
        return;
    QSet<QUuid> nextIds;
    nextIds.reserve(next.size());
    for (const ReviewComment &comment : next)
        nextIds.insert(comment.id);
    QSet<QUuid> oldIds;
    oldIds.reserve(m_rows.size());
    for (const ReviewComment &comment : m_rows)
        oldIds.insert(comment.id);

    if (!keptInOrder(m_rows, next, nextIds, oldIds)) {
        beginResetModel();
        m_rows = next;
        rebuildRowIndex();
        endResetModel();
        return;
    }

    // Runs to remove (from the end, so earlier rows keep their numbers) and to insert.
    const QList<std::pair<int, int>> removals = runsMissingFrom(m_rows, nextIds);
    const QList<std::pair<int, int>> insertions = runsMissingFrom(next, oldIds);
    if (removals.size() + insertions.size() > maxFineRuns) {
        beginResetModel();
        m_rows = next;
        rebuildRowIndex();
        endResetModel();
        return;
    }

    for (auto it = removals.crbegin(); it != removals.crend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        m_rows.remove(it->first, it->second - it->first + 1);
        rebuildRowIndex();
        endRemoveRows();
    }
    // After the removals the rows are the kept ones in order; each run goes in at its final place.
    for (const auto &[first, last] : insertions) {
        beginInsertRows({}, first, last);
        m_rows.insert(first, last - first + 1, ReviewComment());
        for (int row = first; row <= last; ++row)
            m_rows[row] = next[row];
        // Views look rows up by id while they hear of the insertion.
        rebuildRowIndex();
        endInsertRows();
    }

    // Kept rows whose comment was edited.
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (m_rows[row] == next[row])
            continue;
        m_rows[row] = next[row];
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

void CommentListModel::changeAll(const QList<int> &roles)
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
}

void CommentListModel::changeRowOf(const std::optional<QUuid> &id)
{
    if (!id)
        return;
    const int row = rowOf(*id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {hoveredRole});
}

void CommentListModel::changeRowsOnFrame(qint64 frame)
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].frame == frame)
            emit dataChanged(index(int(row)), index(int(row)), {playerHereRole});
    }
}

void CommentListModel::followPlayer()
{
    disconnect(m_playerFrame);
    m_player = m_model.playerController();
    const std::optional<qint64> old = m_playerFrameShown;
    m_playerFrameShown = m_player ? std::optional<qint64>(m_player->currentFrame()) : std::nullopt;
    if (old)
        changeRowsOnFrame(*old);
    if (m_playerFrameShown && m_playerFrameShown != old)
        changeRowsOnFrame(*m_playerFrameShown);
    if (!m_player)
        return;
    // Only the rows on the frame left and the frame reached repaint, never the whole list.
    m_playerFrame = connect(m_player, &VideoPlayerController::currentFrameChanged, this, [this](qint64 frame) {
        const std::optional<qint64> left = m_playerFrameShown;
        m_playerFrameShown = frame;
        if (left == frame)
            return;
        if (left)
            changeRowsOnFrame(*left);
        changeRowsOnFrame(frame);
    });
}
