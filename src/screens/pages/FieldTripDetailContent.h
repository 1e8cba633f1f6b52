#pragma once
// What the trip detail page shows for one trip id, and what its buttons do: the page's logic as
// pure functions over the parts, which the page model calls on every change it hears of.
//
// States: missing (no trip with the id: deleted, or a preview that is gone), a finished trip, a
// running recorded trip, a running sample walk, and the unsaved preview trip (its card after the
// header). The running controls belong to the active trip alone: they show only when the trip's
// id is activeTripId and its status is active, because the operations they call (pause, finish,
// add a sample point) act on the active trip and would otherwise act on a different trip.
// A stored trip (not the unsaved preview) has the bar's menu, Rename and Delete trip; when a
// stored trip the page showed is no longer stored (deleted, or every trip reset), its pages close
// on every tab, rather than staying open on a trip that is gone.
// The trip's date is its short date ("Mar 5", "3月5日"): "—" on the page's header and nothing on
// the cover when the trip has no readable date.
// Thread rule: main thread (the state).

#include "model/K.h"
#include "model/QSTrip.h"
#include "screens/pages/ShareFile.h"

#include <QString>
#include <QTimeZone>
#include <optional>

class StateParts;

enum class FieldTripRunningControls {
    none,
    recording,
    sampleWalk
};

struct FieldTripDetailContent {
    bool exists = false;
    QString title;  ///< the page frame's title
    std::optional<QSTrip> trip;
    std::optional<K> sourcePill;  ///< recordedTripBadge or importedTripBadge
    QString dateLine;             ///< short date or "—"
    // Preview card (only for the unsaved preview trip).
    bool isPreview = false;
    bool previewOpensStoredCopy = false;  ///< a stored sample copy exists
    K previewNote = K::fieldPreviewBanner;
    K previewButton = K::fieldKeepPreview;
    // Cover.
    bool isSampleCover = false;
    QString coverDate;   ///< short date or empty
    QString coverTitle;  ///< the name, or the untitled text when it is empty
    // Tiles.
    QString distance, ascent, duration, points;
    // Running controls.
    FieldTripRunningControls running = FieldTripRunningControls::none;
    bool toggleResumes = false;  ///< paused or interrupted: the toggle resumes
    // Export block.
    bool showsExport = false;    ///< at least one point
    bool exportEnabled = false;  ///< recorded and imported trips
    // The bar's menu.
    bool manageable = false;  ///< a stored trip: it can be renamed and deleted

    /// Dates are shown in the state's time zone.
    static FieldTripDetailContent of(const StateParts& state, const QString& tripId);
    /// What `toggleResumes` of a running trip is: paused or interrupted.
    static bool togglesToResume(const StateParts& state);
};

/// The cover's date: the trip's short date, or empty.
QString fieldTripCoverDate(const QSTrip& trip, Lang lang, const QTimeZone& zone);
/// The cover's title: the name when it has a character (spaces count), else fieldUntitledTrip.
QString fieldTripCoverTitle(const QSTrip& trip, Lang lang);
/// Whether a trip of this source may be exported as GPX.
bool fieldTripExportAllowed(const QString& source);

namespace FieldTripDetailActions {
/// Keeps the preview, or opens the stored copy when one existed as the page was drawn.
void preview(const StateParts& state, bool storedCopyShown);
/// Pause or resume by the same test the label uses; only for the active recorded trip.
void toggleRecording(const StateParts& state, const QString& tripId);
void finishRecording(const StateParts& state, const QString& tripId);
void addSamplePoint(const StateParts& state, const QString& tripId);
void finishSampleWalk(const StateParts& state, const QString& tripId);
/// Selects the trip and pushes its share page.
void openShareCard(const StateParts& state, const QString& tripId);
/// Writes the GPX file and returns it for the sheet; shows recordedExportOnly for a preset trip
/// and gpxExportError when nothing could be written.
std::optional<ShareFile> shareGPX(const StateParts& state, const QString& tripId);
/// Drops, on every tab, the first page of the trip and every page over it.
void closePagesOf(const StateParts& state, const QString& tripId);
}  // namespace FieldTripDetailActions
