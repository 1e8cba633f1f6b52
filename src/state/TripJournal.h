#pragma once
// The journal of the trip being recorded: a file of our own beside the stored document
// ("skerry.v3.journal") to which each recorded point is appended and synced, so that saving a fix
// costs one small append however long the stored history is. The stored document itself is
// rewritten whole only for other changes and now and then (compaction); after each such write the
// journal starts over. The stored document's own form knows nothing of it.
//
// Form: eight bytes "FMKJRN1\n", then records. A record is the length of its payload (4 bytes,
// little-endian), the CRC-32 of those 4 bytes and the payload (4 bytes), then the payload. A record
// is appended with one write and synced before it counts, so after a crash at most the last record
// is incomplete: shorter than its length says, or with bytes that the file system never wrote
// (zeros, old blocks). Either fails the check: a record must fit the file, its length must be one a
// payload can have, and the checksum, which covers the length too, must match. A record that fails
// the check at the end of the file is a torn tail; one with more bytes after it is damage. Damage
// costs the records it hits, not the ones after it: the reader looks for the next record whose
// frame and checksum hold and that goes on where the good ones before stopped (a mark, or a point
// numbered past the last one read), and reads on from there.
//
// Payloads, by their first byte:
//   'S' start:  the stored document the journal extends (its length and CRC-32), the id of the
//               trip being recorded and that trip's point count in it. Always the first record.
//   'M' mark:   the same for a document about to replace the stored one. A crash after the
//               replacement but before the journal starts over leaves the old journal beside the
//               new document: the mark says the points before it are in that document.
//   'P' point:  its number in the journal (1, 2, ...), whether it opens a new segment, and the
//               point itself (latitude, longitude, height as IEEE doubles, the time as its text).
// A launch applies the points after the last start or mark that names the stored document, in
// order; a journal whose start and marks all name other documents does not belong to it.
//
// Thread rule: the reading functions are plain; a TripJournal (the writer) is used by one thread
// at a time. The fault hook is for tests: set it while no write runs.

#include "model/QSSegment.h"
#include "model/QSTripPoint.h"
#include "services/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

/// Which stored document: its length in bytes and the CRC-32 of its bytes.
struct DocumentStamp {
    quint64 length = 0;
    quint32 crc = 0;

    static DocumentStamp of(QByteArrayView bytes);
    friend bool operator==(const DocumentStamp&, const DocumentStamp&) = default;
};

/// One recorded point as the recorder added it.
struct JournalPoint {
    QSTripPoint point;
    bool opensSegment = false;
};

class TripJournal {
public:
    /// The user-defaults key of the journal (its file name beside the stored document).
    static inline const QString key = QStringLiteral("skerry.v3.journal");
    static constexpr QByteArrayView magic{"FMKJRN1\n", 8};
    /// What one synced append costs the storage at least: the page it rewrites.
    static constexpr qint64 bytesPerAppend = 4096;

    // ---- reading ----------------------------------------------------------------------------------
    struct Start {
        DocumentStamp document;
        qsizetype points = 0;  ///< the trip's points in that document
        qsizetype after = 0;   ///< how many point records come before this start or mark
    };
    struct Contents {
        enum class Tail {
            clean,
            torn,
            damaged
        };
        /// Empty when the journal could be read (its first record a start); else why not.
        QString unusable;
        QString tripId;
        QList<Start> starts;  ///< the start, then every mark, in file order
        QList<JournalPoint> points;
        Tail tail = Tail::clean;
        qsizetype tailOffset = 0;  ///< torn or damaged: where the first bad record begins
        qsizetype bytes = 0;
        /// Damaged stretches with good records after them, passed over: where each begins and
        /// how many bytes it holds.
        struct Damage {
            qsizetype offset = 0;
            qsizetype bytes = 0;
        };
        QList<Damage> passedOver;
        /// Points whose records lay in the stretches passed over (by their numbers).
        qsizetype lostPoints = 0;
        /// Empty when the journal is a plain file of ours (not a link, no other name, our user's);
        /// else what it is. Set by whoever looked at the file; such a journal is never written.
        QString notOurs;
    };
    /// Reads a journal's bytes: every complete record up to the first that fails its check, and
    /// past damage the good records that go on after it.
    static Contents read(QByteArrayView bytes);
    /// What the file at `path` is when it is not a plain file of ours (Contents::notOurs): a
    /// symbolic link, a file with another name too (a hard link), or another user's. Empty for a
    /// plain file of ours and for nothing there.
    static QString notOursAt(const QString& path);

    /// Adds `point` to `segments` as the recorder did, and drops the oldest points past the cap.
    static void apply(QList<QSSegment>& segments, const JournalPoint& point);

    // ---- writing ----------------------------------------------------------------------------------
    enum class Step {
        write,
        sync
    };
    enum class Kind {
        point,
        mark
    };
    /// For tests: called before each step of an append; a non-zero answer fails the step with that
    /// errno value. It may also block (a test stopping a save at that point).
    using FaultHook = int (*)(Step step, Kind kind);
    static void setFaultHook(FaultHook hook);

    explicit TripJournal(QString path);
    ~TripJournal();
    TripJournal(const TripJournal&) = delete;
    TripJournal& operator=(const TripJournal&) = delete;

    const QString& path() const { return m_path; }
    /// Open for appending: started (or adopted) after the stored document, and no append has
    /// failed since.
    bool isOpen() const { return m_fd >= 0 && !m_broken; }
    /// The file is open, perhaps after a failed append: a mark can still be written.
    bool canMark() const { return m_fd >= 0; }

    /// Starts over after `document` was stored, for trip `tripId` with `points` points in it: the
    /// file is replaced whole (WholeFile) by one holding the start record, then opened.
    WholeFileWrite start(const QString& tripId, DocumentStamp document, qsizetype points);
    /// Goes on with the journal a launch found belonging to the stored document: the file is cut to
    /// its first `goodBytes` bytes (its complete records) and opened; the next point is number
    /// `nextPoint`. The result's `replaced` is meaningless here.
    WholeFileWrite adopt(qsizetype goodBytes, quint64 nextPoint);
    /// Appends one point and syncs it. Empty on success, else why not; the journal is then closed.
    QString append(const JournalPoint& point);
    /// Appends the mark of a document about to be stored (see above), also after a failed append
    /// (its part record cut off first); as append().
    QString mark(DocumentStamp document, qsizetype points);
    /// Closes the file and removes it (there is no recording to keep). False when it stays.
    bool remove();
    void close();

private:
    QString appendRecord(const QByteArray& payload, Kind kind);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    quint64 m_nextPoint = 1;
    bool m_broken = false;
};
