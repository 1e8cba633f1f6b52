/*
 * Turns the state and a trip id into the values a trip's page shows, and carries out that page's
 * actions. The values are a snapshot, built in one pass from a single lookup of the trip. The
 * recording, sample walk and export actions look the trip up again by id, so a control pressed
 * after the trip has stopped running does nothing. The pause-or-resume test and the export test
 * each serve both the snapshot and the action, which keeps what a control shows and what it does
 * in step.
 */
#include "screens/pages/FieldTripDetailContent.h"

#include "model/Formatters.h"
#include "model/TextTable.h"
#include "model/TripDate.h"
#include "model/TypedName.h"
#include "screens/field/FieldTripActions.h"
#include "screens/field/FieldTripText.h"
#include "services/GPXExport.h"
#include "services/QSTripStats.h"
#include "state/DocumentState.h"
#include "state/RecordingState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"
#include "state/MainTab.h"

#include <algorithm>

namespace {

// Both conditions count: a trip whose status is active but which is not the document's active trip
// gets no running controls.
bool isRunningTrip(const StateParts& state, const QSTrip& trip)
{
    return trip.status == QSTripStatus::active && state.document().activeTripId() == trip.id;
}

// The trip the running controls may act on: the page's own trip, and only as the active trip.
std::optional<QSTrip> runningTrip(const StateParts& state, const QString& tripId)
{
    std::optional<QSTrip> trip = state.document().trip(tripId);
    if (!trip || !isRunningTrip(state, *trip))
        return std::nullopt;
    return trip;
}

}  // namespace

// Gives an empty string for a trip without a date; the snapshot keeps that for the cover and puts
// the unknown-value text in the date line.
QString fieldTripCoverDate(const QSTrip& trip, Lang lang, const QTimeZone& zone)
{
    const std::optional<Instant> date = tripDate(trip);
    return date ? formatShortDate(*date, lang, zone) : QString();
}

QString fieldTripCoverTitle(const QSTrip& trip, Lang lang)
{
    return trip.name.isEmpty() ? ::tr(lang, K::fieldUntitledTrip) : shownName(trip.name);
}

bool fieldTripExportAllowed(const QString& source)
{
    return source != u"sample" && source != u"starter";
}

bool FieldTripDetailContent::togglesToResume(const StateParts& state)
{
    // An interrupted recording counts like a paused one, so the toggle resumes it.
    return state.recording().recordingPaused() || state.recording().isRecordingInterrupted();
}

FieldTripDetailContent FieldTripDetailContent::of(const StateParts& state, const QString& tripId)
{
    FieldTripDetailContent c;
    const Lang lang = state.document().prefs().language;
    const std::optional<QSTrip> trip = state.document().trip(tripId);
    // With no such trip, the title is the one value set and the rest keep their defaults.
    if (!trip) {
        c.title = ::tr(lang, K::fieldUntitledTrip);
        return c;
    }
    c.exists = true;
    c.trip = trip;
    // The state's own record of a running trip names it without comparing every point.
    const qsizetype row = isRunningTrip(state, *trip) ? state.document().activeTripRow() : -1;
    // Equal data pointers mean the looked-up copy still shares its segments with the stored row,
    // which is a cheap test whatever the trip's length. The row is checked first because -1 must
    // not reach at().
    const bool own = row >= 0 && state.document().trips().at(row).segments.constData() == trip->segments.constData();
    c.title = state.document().tripDisplayName(own ? state.document().trips().at(row) : *trip);
    if (trip->source == u"recorded")
        c.sourcePill = K::recordedTripBadge;
    else if (trip->source == u"imported")
        c.sourcePill = K::importedTripBadge;
    c.coverDate = fieldTripCoverDate(*trip, lang, state.sensors().timeZone());
    c.dateLine = c.coverDate.isEmpty() ? ::tr(lang, K::unknownValue) : c.coverDate;

    c.isPreview = state.document().isPreviewTrip(trip->id);
    if (c.isPreview) {
        c.previewOpensStoredCopy = state.document().storedSampleTrip().has_value();
        c.previewNote = c.previewOpensStoredCopy ? K::fieldPreviewKeptNote : K::fieldPreviewBanner;
        c.previewButton = c.previewOpensStoredCopy ? K::fieldViewKeptPreview : K::fieldKeepPreview;
    }
    c.isSampleCover = trip->source == u"sample";
    c.coverTitle = fieldTripCoverTitle(*trip, lang);

    // One set of statistics feeds the three figures, the point count and the export switch.
    const QSTripStats stats = state.document().tripStats(*trip);
    const FieldTripFigures figures = FieldTripText::figures(stats, lang, state.document().prefs().units);
    c.distance = figures.distance;
    c.ascent = figures.ascent;
    c.duration = figures.duration;
    c.points = QString::number(stats.points);

    if (isRunningTrip(state, *trip)) {
        // A running trip from any source other than "recorded" gets the sample walk's controls.
        c.running = trip->source == u"recorded" ? FieldTripRunningControls::recording
                                                : FieldTripRunningControls::sampleWalk;
        c.toggleResumes = FieldTripDetailContent::togglesToResume(state);
    }
    // Showing and enabling are separate: a sample trip with five points shows the export control,
    // but disabled.
    c.showsExport = stats.points >= 1;
    c.exportEnabled = fieldTripExportAllowed(trip->source);
    // A preview is never manageable, whatever canManage would answer.
    c.manageable = !c.isPreview && FieldTripActions::canManage(state, trip->id);
    return c;
}

namespace FieldTripDetailActions {

// The flag alone picks the action, without asking the state again, so passing the snapshot's value
// makes the button do what its label said.
void preview(const StateParts& state, bool storedCopyShown)
{
    if (storedCopyShown)
        state.document().openSampleTrip();
    else
        state.document().keepPreviewTrip();
}

void toggleRecording(const StateParts& state, const QString& tripId)
{
    if (!runningTrip(state, tripId))
        return;
    if (FieldTripDetailContent::togglesToResume(state))
        state.recording().resumeRecording();
    else
        state.recording().pauseRecording();
}

void finishRecording(const StateParts& state, const QString& tripId)
{
    if (runningTrip(state, tripId))
        state.recording().finishTrip();
}

void addSamplePoint(const StateParts& state, const QString& tripId)
{
    if (runningTrip(state, tripId))
        state.document().addNextSamplePoint();
}

void finishSampleWalk(const StateParts& state, const QString& tripId)
{
    if (runningTrip(state, tripId))
        state.document().finishSampleWalk();
}

void openShareCard(const StateParts& state, const QString& tripId)
{
    state.document().setSelectedTripId(tripId);
    state.shell().pushRoute(Route::tripShare(tripId));
}

std::optional<ShareFile> shareGPX(const StateParts& state, const QString& tripId)
{
    const std::optional<QSTrip> trip = state.document().trip(tripId);
    if (!trip)
        return std::nullopt;
    const Lang lang = state.document().prefs().language;
    // Refused before anything is exported, so a sample or starter trip leaves no file behind.
    if (!fieldTripExportAllowed(trip->source)) {
        state.shell().showToast(::tr(lang, K::recordedExportOnly));
        return std::nullopt;
    }
    // The same display name goes into the export and onto the shared file's entry.
    const QString name = state.document().tripDisplayName(*trip);
    const std::optional<QUrl> url = exportGPX(*trip, name);
    if (!url) {
        state.shell().showToast(::tr(lang, K::gpxExportError));
        return std::nullopt;
    }
    return ShareFile{name, url->toLocalFile()};
}

// Cuts each tab's path at its first page for this trip, dropping the pages above it as well. With
// a list, the trip, its share card and another page on the path, the first match is at index 1 and
// just the list stays.
void closePagesOf(const StateParts& state, const QString& tripId)
{
    for (MainTab tab : MainTabs::all) {
        QList<Route> path = state.shell().path(tab);
        const auto first = std::find_if(path.cbegin(), path.cend(),
                                        [&](const Route& r) { return r.carriesTrip() && r.tripId == tripId; });
        // Tabs that do not show the trip are left untouched.
        if (first == path.cend())
            continue;
        path.resize(first - path.cbegin());
        state.shell().setPath(tab, path);
    }
}

}  // namespace FieldTripDetailActions
