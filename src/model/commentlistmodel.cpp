#include "model/commentlistmodel.h"

#include "export/markerlabels.h"
#include "media/videoplayercontroller.h"
#include "model/assignment.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "review/timecode.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Beyond this many separate runs a reset is cheaper for the view than one signal per run.
constexpr int maxFineRuns = 64;

// A first set of more comments than this has its ids entered a part at a time: parts of this
// size, as many as fit the time below in one turn of the event loop.
constexpr std::size_t slotsIndexedPerTurn = 20000;
constexpr std::size_t slotsIndexedPerStep = 2000;
constexpr qint64 indexingTurnMs = 8;

/// The runs of consecutive rows for which `missing` holds, as first and last row; stops once
/// there are more than `limit`.
template<typename Missing>
QList<std::pair<int, int>> runsWhere(qsizetype rows, Missing missing, int limit)
{
    QList<std::pair<int, int>> runs;
    for (qsizetype row = 0; row < rows && runs.size() <= limit; ++row) {
        if (!missing(row))
            continue;
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = int(row);
        else
            runs.append({int(row), int(row)});
    }
    return runs;
}

/// The same string, by its shared text first: labels are checked on every measure of a row.
bool same(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

CommentListModel::CommentListModel(ConverterModel &model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_hovered(model.editing().hoveredCommentID())
{
    m_indexing.setInterval(0);
    connect(&m_indexing, &QTimer::timeout, this, [this] {
        // Bounded by time rather than count: a part that meets fresh memory takes much longer.
        QElapsedTimer turn;
        turn.start();
        do {
            indexSlots(std::min(allSlots(), m_slotsIndexed + slotsIndexedPerStep));
        } while (m_slotsIndexed < allSlots() && !turn.hasExpired(indexingTurnMs));
        if (m_slotsIndexed == allSlots())
            m_indexing.stop();
    });
    m_reviewSerial = model.reviewSerial();
    takeFirstRows(model.editing().visibleComments());
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this, &CommentListModel::followShownComments);
    connect(&m_model.editing(), &Model::CommentEditing::shownCommentReplaced, this, &CommentListModel::replaceRow);
    connect(&m_model.editing(), &Model::CommentEditing::excludedChanged, this, [this] { changeAll({includedRole}); });
    connect(&m_model.exports(), &Model::ExportSettings::includeCommenterChanged, this, [this] {
        dropLabels();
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
        return rowLabel(index.row()).text;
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
        return comment.reviewRound() ? QVariant(*comment.reviewRound()) : QVariant();
    case roundTitleRole:
        return comment.reviewRound() ? QVariant(m_model.webReview().reviewRoundTitle(*comment.reviewRound())) : QVariant();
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

CommentListModel::RowLabel CommentListModel::rowLabel(int row) const
{
    Q_ASSERT(row >= 0 && row < m_rows.size());
    const int slot = rowSlot(row);
    std::unique_ptr<Slot::Label> &held = m_slots[size_t(slot)].label;
    if (!held)
        held = std::make_unique<Slot::Label>();
    Slot::Label &label = *held;
    const ReviewComment &comment = m_rows[row];
    if (label.stamp != 0 && label.isReply == comment.isReply && label.hasAnnotation == comment.hasAnnotation
        && label.hasReplies == comment.hasReplies && same(label.text, comment.text)
        && same(label.commenter, comment.commenter)) {
        // The same texts in new strings (a file read again): keep those, so the next check is quick.
        if (label.text.constData() != comment.text.constData())
            label.text = comment.text;
        if (label.commenter.constData() != comment.commenter.constData())
            label.commenter = comment.commenter;
        return {slot, label.stamp, label.marker};
    }
    label.text = comment.text;
    label.commenter = comment.commenter;
    label.isReply = comment.isReply;
    label.hasAnnotation = comment.hasAnnotation;
    label.hasReplies = comment.hasReplies;
    label.marker = FCPXMLBuilder::markerLabel(comment, m_model.exports().includeCommenter() ? IncludeCommenter::yes
                                                                                 : IncludeCommenter::no);
    label.stamp = ++m_lastStamp;
    return {slot, label.stamp, label.marker};
}

void CommentListModel::dropLabels()
{
    for (const Slot &slot : m_slots)
        slot.label.reset();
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
    if (comment.reviewRound())
        parts.append(m_model.webReview().reviewRoundTitle(*comment.reviewRound()));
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
    indexSlots(allSlots());
    const auto found = m_slotOf.constFind(id);
    return found == m_slotOf.cend() ? -1 : m_slots[size_t(*found)].row;
}

std::optional<ReviewComment> CommentListModel::commentAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

int CommentListModel::slotFor(const QUuid &id)
{
    indexSlots(allSlots());
    // One look-up whether the comment is new or not.
    const qsizetype before = m_slotOf.size();
    int &slot = m_slotOf[id];
    if (m_slotOf.size() != before) {
        slot = int(m_slots.size());
        m_slots.push_back(Slot{id, -1, -1, {}});
        m_slotsIndexed = m_slots.size();
    }
    return slot;
}

QList<int> CommentListModel::slotsFor(const QList<ReviewComment> &shown)
{
    QList<int> shownSlots(shown.size());
    for (qsizetype row = 0; row < shown.size(); ++row)
        shownSlots[row] = slotFor(shown[row].id);
    return shownSlots;
}

bool CommentListModel::noneShownYet(const QList<ReviewComment> &next) const
{
    // A set that keeps any comment (a re-read, an edit) keeps it wherever it lies, so a few
    // looked up across the list tell the two apart; a wrong guess only costs the view a reset.
    constexpr qsizetype samples = 64;
    for (qsizetype i = 0; i < samples; ++i) {
        if (m_slotOf.contains(next[i * (next.size() - 1) / (samples - 1)].id))
            return false;
    }
    return true;
}

void CommentListModel::takeFirstRows(const QList<ReviewComment> &shown)
{
    Q_ASSERT(allSlots() == 0 && m_rows.isEmpty());
    // Every comment of a first set is new, and the rows are in the order the slots are made:
    // each slot is its row's number, made later from the row, so that a large review opens
    // without a pass over its comments.
    const auto count = std::size_t(shown.size());
    m_rows = shown;
    m_twinRows = false;
    m_slotsInRows = count;
    if (count > slotsIndexedPerTurn) {
        m_slots.reserve(count);
        m_rowSlots.reserve(shown.size());
        m_indexing.start();
    } else {
        indexSlots(count);
    }
}

void CommentListModel::makeSlots(std::size_t upTo) const
{
    for (std::size_t row = m_slots.size(); row < std::min(upTo, m_slotsInRows); ++row) {
        m_slots.push_back(Slot{m_rows[qsizetype(row)].id, int(row), -1, {}});
        m_rowSlots.append(int(row));
    }
}

int CommentListModel::rowSlot(int row) const
{
    if (row >= m_rowSlots.size())
        makeSlots(std::size_t(row) + 1);
    return std::as_const(m_rowSlots)[row];
}

void CommentListModel::indexSlots(std::size_t upTo) const
{
    // Room for a first set's every id once the first are entered: a table that grows later moves
    // all it holds in one turn.
    if (m_slotsInRows > slotsIndexedPerTurn && m_slotOf.capacity() < qsizetype(m_slotsInRows))
        m_slotOf.reserve(qsizetype(m_slotsInRows));
    makeSlots(upTo);
    for (; m_slotsIndexed < upTo; ++m_slotsIndexed) {
        const qsizetype before = m_slotOf.size();
        // A later slot of the same id wins, as the later row did when both had one slot.
        m_slotOf[m_slots[m_slotsIndexed].id] = int(m_slotsIndexed);
        // An id met before: two rows of one comment, which only a reset follows.
        m_twinRows = m_twinRows || m_slotOf.size() == before;
    }
    if (m_slotsIndexed >= m_slotsInRows)
        m_slotsInRows = 0;
}

void CommentListModel::compactSlots()
{
    // Comments of earlier sets, or long deleted, hold slots until they are most of them.
    const qsizetype known = std::max(m_rows.size(), m_model.source() ? m_model.source()->comments.size() : 0);
    if (qsizetype(m_slots.size()) <= 2 * known + 4096)
        return;
    std::vector<int> moved(m_slots.size(), -1);
    std::vector<Slot> kept;
    kept.reserve(size_t(m_rows.size()));
    m_slotOf.clear();
    for (int &slot : m_rowSlots) {
        int &to = moved[size_t(slot)];
        if (to < 0) {
            to = int(kept.size());
            kept.push_back(std::move(m_slots[size_t(slot)]));
            m_slotOf.insert(kept.back().id, to);
        }
        slot = to;
    }
    m_slots = std::move(kept);
    m_slotsIndexed = m_slots.size();
}

void CommentListModel::assignRows(const QList<ReviewComment> &next, QList<int> &&nextSlots)
{
    for (const int slot : std::as_const(m_rowSlots))
        m_slots[size_t(slot)].row = -1;
    m_rows = next;
    m_rowSlots = std::move(nextSlots);
    m_twinRows = false;
    for (qsizetype row = 0; row < m_rowSlots.size(); ++row) {
        Slot &slot = m_slots[size_t(m_rowSlots[row])];
        m_twinRows = m_twinRows || slot.row >= 0;
        slot.row = int(row);
    }
}

void CommentListModel::renumberFrom(qsizetype first)
{
    for (qsizetype row = first; row < m_rowSlots.size(); ++row)
        m_slots[size_t(m_rowSlots[row])].row = int(row);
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
    // Another review's comments share none with these: comparing the two would look up every
    // id of a large one in this turn, only to remove all rows and insert all.
    const bool anotherReview = std::exchange(m_reviewSerial, m_model.reviewSerial()) != m_model.reviewSerial();
    if (allSlots() == 0) {
        // The first set shown (the model starts with the list of its time, mostly none).
        if (!next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            takeFirstRows(next);
            endInsertRows();
        }
        return;
    }
    const bool large = size_t(next.size()) > slotsIndexedPerTurn || allSlots() > slotsIndexedPerTurn;
    if (!(anotherReview && large))
        indexSlots(allSlots());
    if ((anotherReview && large) || (size_t(next.size()) > slotsIndexedPerTurn && noneShownYet(next))) {
        // Another review's large set: comparing would look up and enter millions of new ids in
        // this one turn. The old rows go and the new come in as a first set does, its slots made
        // between turns (not as a reset, after which a view keeps its place by measuring every row).
        const bool hadRows = !m_rows.isEmpty();
        if (hadRows)
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_indexing.stop();
        Model::releaseElsewhere(std::exchange(m_rows, {}));
        m_rowSlots.clear();
        if (qsizetype(m_slots.size()) >= Model::largeToFree) {
            // Millions of slots and ids: freed on a pool thread, not in this turn.
            Model::releaseOnPool(std::exchange(m_slots, {}));
            Model::releaseOnPool(std::exchange(m_slotOf, {}));
        }
        m_slots.clear();
        m_slotOf.clear();
        m_slotsIndexed = 0;
        m_slotsInRows = 0;
        if (hadRows)
            endRemoveRows();
        if (next.isEmpty())
            return;
        beginInsertRows({}, 0, int(next.size()) - 1);
        takeFirstRows(next);
        endInsertRows();
        return;
    }
    compactSlots();

    // Each shown comment's slot, which knows the comment's row so far. Removals then insertions
    // get from the old rows to the new ones when the kept rows keep their order.
    QList<int> nextSlots = slotsFor(next);
    bool inOrder = !m_twinRows;
    int lastKept = -1;
    for (qsizetype row = 0; row < next.size(); ++row) {
        const int slot = nextSlots[row];
        Slot &entry = m_slots[size_t(slot)];
        // A comment met twice, or a kept one above one kept before it, leaves only a reset.
        inOrder = inOrder && entry.nextRow < 0 && (entry.row < 0 || entry.row > lastKept);
        if (entry.row >= 0)
            lastKept = entry.row;
        entry.nextRow = int(row);
    }
    QList<std::pair<int, int>> removals;
    QList<std::pair<int, int>> insertions;
    if (inOrder) {
        removals = runsWhere(
            m_rows.size(), [this](qsizetype row) { return m_slots[size_t(m_rowSlots[row])].nextRow < 0; }, maxFineRuns);
        insertions = runsWhere(
            next.size(), [&](qsizetype row) { return m_slots[size_t(nextSlots[row])].row < 0; },
            maxFineRuns - int(removals.size()));
    }
    for (const int slot : std::as_const(nextSlots))
        m_slots[size_t(slot)].nextRow = -1;

    if (!inOrder || removals.size() + insertions.size() > maxFineRuns) {
        beginResetModel();
        assignRows(next, std::move(nextSlots));
        endResetModel();
        return;
    }

    for (auto it = removals.crbegin(); it != removals.crend(); ++it) {
        const auto [first, last] = *it;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row)
            m_slots[size_t(m_rowSlots[row])].row = -1;
        m_rows.remove(first, last - first + 1);
        m_rowSlots.remove(first, last - first + 1);
        renumberFrom(first);
        endRemoveRows();
    }
    // After the removals the rows are the kept ones in order; each run goes in at its final place.
    for (const auto &[first, last] : std::as_const(insertions)) {
        beginInsertRows({}, first, last);
        if (m_rows.isEmpty() && last - first + 1 == next.size()) {
            // Every row is new (a set just opened): share the model's list.
            m_rows = next;
            m_rowSlots = nextSlots;
        } else {
            // Placeholders copied from a row at hand: a new comment would draw an id each.
            m_rows.insert(first, last - first + 1, next[first]);
            m_rowSlots.insert(first, last - first + 1, 0);
            for (int row = first; row <= last; ++row) {
                m_rows[row] = next[row];
                m_rowSlots[row] = nextSlots[row];
            }
        }
        // Views look rows up by id while they hear of the insertion.
        renumberFrom(first);
        endInsertRows();
    }

    changeEditedRows(next);
    // The same rows now: share the model's list rather than keep a copy.
    m_rows = next;
}

namespace {

/// The roles whose data differ between two versions of one comment; empty when its marker text
/// or anything else a row's height may follow differs (every role then).
QList<int> rolesChangedBetween(const ReviewComment &was, const ReviewComment &is)
{
    if (!(was.text == is.text) || !(was.commenter == is.commenter) || was.isReply != is.isReply
        || was.hasAnnotation != is.hasAnnotation || was.hasReplies != is.hasReplies || !(was.extras == is.extras))
        return {};
    QList<int> roles;
    if (was.frame != is.frame)
        roles << CommentListModel::frameRole << CommentListModel::timecodeRole << CommentListModel::playerHereRole;
    if (was.completed != is.completed)
        roles << CommentListModel::completedRole;
    if (was.index != is.index)
        roles << CommentListModel::includedRole << Qt::CheckStateRole;
    roles << Qt::AccessibleDescriptionRole;
    return roles;
}

/// Up to this many edited rows are told of one by one.
constexpr qsizetype rowsToldOneByOne = 16;

} // namespace

void CommentListModel::changeEditedRows(const QList<ReviewComment> &next)
{
    if (m_rows.isSharedWith(next))
        return;
    // Kept rows whose comment was edited. A few are told of one by one; many (a re-read that
    // moves every frame) in one signal over their span with the roles that changed, so that a
    // view repaints once instead of measuring row after row.
    QList<qsizetype> edited;
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (!(std::as_const(m_rows)[row] == next[row]))
            edited.append(row);
    }
    if (edited.size() <= rowsToldOneByOne) {
        for (const qsizetype row : std::as_const(edited)) {
            m_rows[row] = next[row];
            emit dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    QList<int> roles;
    bool everyRole = false;
    for (const qsizetype row : std::as_const(edited)) {
        const QList<int> changed = rolesChangedBetween(std::as_const(m_rows)[row], next[row]);
        everyRole = everyRole || changed.isEmpty();
        for (const int role : changed) {
            if (!everyRole && !roles.contains(role))
                roles.append(role);
        }
    }
    m_rows = next;
    emit dataChanged(index(int(edited.first())), index(int(edited.last())), everyRole ? QList<int>() : roles);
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
