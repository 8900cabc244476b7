#include "model/convertermodel.h"

#include "model/assignment.h"
#include "model/commentediting.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"

using namespace Model;

void ConverterModel::setBaseSource(const std::optional<CommentSource> &value)
{
    std::optional<CommentSource> old = m_state.baseSource;
    m_sourceFollowsLayers = false;
    ++m_state.baseSetsStored;
    m_state.baseFacts.reset();
    m_state.baseReadInOrder = false;
    assign(m_state.baseSource, value, &ConverterModel::baseSourceChanged);
    // Stills of the old set's frames would show the wrong picture for the new one.
    m_editing->dropHoverStills();
    // Hidden warnings come back when the set appears, goes, or changes its name or warnings;
    // a re-read that gives the same name and warnings keeps them hidden.
    const bool sameWarnings = old.has_value() == value.has_value()
        && (!old || (old->name == value->name && old->warnings == value->warnings));
    if (!sameWarnings)
        m_messages->setDismissedWarnings({});
    if (old)
        releaseElsewhere(std::move(old->comments));
}

void ConverterModel::setSource(const std::optional<CommentSource> &value)
{
    m_sourceFollowsLayers = false;
    storeSource(value);
}

void ConverterModel::storeSource(const std::optional<CommentSource> &value, std::optional<CommentListFacts> facts)
{
    const bool changed = !(m_state.source == value);
    // Whoever hears of the new set may ask for its counts and rounds: they are its own by then.
    if (changed || facts)
        m_editing->openSetReplaced(std::move(facts));
    // Held until every holder has heard of the new set, so that a large replaced set is freed
    // here, off this thread, rather than by whichever holder lets it go last.
    QList<ReviewComment> replaced = m_state.source ? m_state.source->comments : QList<ReviewComment>();
    m_state.source = value;
    if (changed) {
        emit sourceChanged();
        emitSourceDerived();
    }
    m_editing->openSetStored(changed);
    m_report->invalidateReport();
    releaseElsewhere(std::move(replaced));
}

void ConverterModel::rebuildSource()
{
    if (!m_state.baseSource) {
        setSource(std::nullopt);
        return;
    }
    const std::optional<CommentListFacts> &baseFacts = m_state.baseFacts;
    KnownOrder baseOrder = KnownOrder::unknown;
    if (baseFacts)
        baseOrder = baseFacts->inOrder ? KnownOrder::sorted : KnownOrder::unsorted;
    else if (m_state.baseReadInOrder)
        baseOrder = KnownOrder::sorted;
    CommentSource rebuilt = *m_state.baseSource;
    qsizetype unreadTimes = 0;
    rebuilt.comments = layeredComments(*m_state.baseSource, m_editing->editedComments(),
                                       m_editing->deletedComments(), m_editing->authoredComments(), baseOrder,
                                       &unreadTimes);
    // The typed times stay in their edits and apply again at a rate that reads them.
    if (unreadTimes > 0) {
        rebuilt.warnings.append(tr("%1 edited time(s) can't be read at %2 fps; those comments stay at their file's "
                                   "time")
                                    .arg(unreadTimes)
                                    .arg(rebuilt.frameRate.label()));
    }
    // The base list itself, with no layer on it, has the base's facts.
    std::optional<CommentListFacts> facts;
    if (baseFacts && rebuilt.comments.isSharedWith(m_state.baseSource->comments))
        facts = baseFacts;
    // Set before the store: a receiver of its signals that changes the layers clears it.
    m_sourceFollowsLayers = true;
    storeSource(rebuilt, std::move(facts));
    const std::optional<qint64> &round = m_editing->selectedReviewRound();
    if (round && !m_editing->availableReviewRounds().contains(*round))
        m_editing->setSelectedReviewRound(std::nullopt);
}
