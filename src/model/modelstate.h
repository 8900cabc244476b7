#pragma once

#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "export/pdfreportbuilder.h"
#include "model/commentlayers.h"
#include "model/exportreading.h"
#include "model/keptbytes.h"
#include "model/modelmedia.h"
#include "model/modeltypes.h"
#include "review/csvreader.h"
#include "review/framerate.h"
#include "review/mediareference.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace Model {

struct OpenRun;

using WebReviewRounds = QList<VellumarDocument::WebReviewRound>;

/// The stored fields of the document model with their initial values. Paths are absolute local
/// paths. The player and the undo stack live in the model itself, the task handles in its job
/// slots.
struct ModelState {
    // Review identity.
    std::optional<QString> fileName;
    /// Compressed when read on a worker: a large export's bytes would outweigh much of its review.
    std::optional<KeptBytes> fileData;
    Origin origin = Origin::empty;
    std::optional<QString> documentURL;

    // Comment sets and edit layers.
    std::optional<CommentSource> baseSource;
    /// Facts of the base set's comments when the read worked them out; gone with the base set.
    std::optional<CommentListFacts> baseFacts; // bookkeeping
    /// Set when a reader gave the base set: readers give their comments by frame, and by index
    /// on one frame. Gone with the base set.
    bool baseReadInOrder = false; // bookkeeping
    /// Counts the base sets stored, so that a re-read can tell the set it gave is still the base.
    quint64 baseSetsStored = 0; // bookkeeping
    std::optional<CommentSource> source;

    // The kept comment export; its reading settings live in the import area.
    /// A .csv the reader refused for its columns, held for the mapping form apart from the
    /// kept export until it is imported, the form is closed or the review is replaced.
    std::optional<KeptExport> heldCSVExport; // bookkeeping
    /// The kept export's records: a re-read at another rate, duration or start timecode parses
    /// no byte again. Dropped with the bytes; replaced when the column mapping changes.
    std::optional<KeptRecords> keptRecords; // bookkeeping
    /// The ids of the kept export's comments by index: a re-read keeps each comment's id.
    QList<QUuid> keptCommentIDs; // bookkeeping
    /// Set while the kept records alone know the ids: the table above is empty until they go.
    bool commentIDsFromRecords = false; // bookkeeping
    /// The folder the kept export was opened from, when known: the first place to look for its video.
    std::optional<QString> exportFolder; // bookkeeping
    /// Set while an import puts its own read set in place: the settings it clears on the way
    /// would each read the whole file again only to be overwritten.
    bool holdingRereads = false; // bookkeeping
    /// The hand-off whose file is being opened: its question is asked once at most.
    std::shared_ptr<OpenRun> openingRun; // bookkeeping
    /// The hand-off whose files are still to open; a later one or Cancel lets it go.
    std::shared_ptr<OpenRun> currentRun; // bookkeeping
    /// "Opening N of M": the file of the run opening next and the run's count; 0 without a run.
    qsizetype openingFileNumber = 0;
    qsizetype openingFileCount = 0;

    // Media.
    std::optional<MediaReference> media;
    std::optional<QString> pendingMediaReplacement;
    bool isLoadingMedia = false;
    /// Who asked for the loaded video; none without one.
    std::optional<MediaRequester> mediaRequester; // bookkeeping
    /// Who asked for the load last started.
    MediaRequester mediaLoadRequester = MediaRequester::user; // bookkeeping
    /// Counts the reviews opened: a load is this review's when it was started under this count.
    qint64 reviewSerial = 0; // bookkeeping
    /// The review count when the load last started.
    qint64 mediaLoadReview = 0; // bookkeeping
};

} // namespace Model
