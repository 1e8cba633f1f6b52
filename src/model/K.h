/*
 * Builds an enum, an array of its names and a table of enum and name pairs at compile time, all
 * from a single macro list. A key's numeric value is its place in that list counted from 0, and
 * the same number indexes the name array, so going from key to name is one bounds check and one
 * read. The QString conversion and the hash both go through that lookup, and so share its answer
 * for a value outside the list. The pair table serves the opposite need, giving the generic enum
 * helpers something to walk. Nothing here changes at run time.
 */
#pragma once
// K: the key of every sentence and label the user reads. Each key selects one row of the bilingual
// text table (TextTable.h); its raw value is its own name, spelled exactly, so keys can be named in
// stored data, test switches and logs.
//
//   rawValue(K::navCompass)              -> "navCompass"
//   fromRawValue<K>(u"navCompass")       -> K::navCompass   (exact, case-sensitive; nothing otherwise)
//   allCases<K>()                        -> every key in declaration order
//
// The cases are declared in runs by screen area; the order is part of the contract (allCases).
// Thread rule: pure, constant data.

#include "model/Vocabularies.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The one list of keys, in declaration order: the enum and the raw values below are both made from
// it, so a key and its name cannot drift apart.
// One row per group of keys, as written (the formatter would split rows one way, then the other).
// clang-format off
#define FELLMARK_TEXT_KEYS(X)                                                                                                                                                   \
    /* Navigation and common words */                                                                                                                                           \
    X(navCompass)                                                                                                                                                               \
    X(navPlaces) X(navTrail) X(settings)                                                                                                                                        \
        X(back) X(close) X(sampleData) X(unknownValue)                                                                                                                          \
            X(trueNorth) X(magneticNorth) X(northTrueShort) X(northMagneticShort)                                                                                               \
                X(locationUnavailable) /* Heading status */                                                                                                                     \
        X(headingQuality) X(headingQualityLive) X(headingDeniedReal) X(headingUnavailableReal)                                                                                  \
            X(northFallbackNote) X(headingLiveDetail) X(headingAgeNow) X(headingAgeSeconds)                                                                                     \
                X(headingAgeMinutes) X(headingAccuracyUnknown) X(headingWhyInterference) X(headingWhyUnknown)                                                                   \
                    X(headingWhyStale) X(headingWhyNoPosition) /* Compass home, target and saving a place */                                                                    \
        X(homeTitle) X(targetTitle) X(homeChooseTarget) X(targetBearing)                                                                                                        \
            X(targetDistance) X(straightLineNotice) X(targetElevationDelta) X(targetNone)                                                                                       \
                X(targetEmptyDetail) X(openPlaces) X(openTrail) X(savePlace)                                                                                                    \
                    X(elevation) X(pressure) X(sunset) X(envSampleBadge)                                                                                                        \
                        X(coordinates) X(copy) X(copyCoordinatesAction) X(savedPlaceSingle)                                                                                     \
                            X(savedPlace) X(noSavedPlaces) X(sampleHeading) X(permissionDenied)                                                                                 \
                                X(sensorUnavailable) X(coordinatesCopied) X(livePositionLabel) X(livePositionNotice)                                                            \
                                    X(addPlaceDescriptionLive) X(coordinatesCopiedReal) X(defaultPlaceName) X(placeSaved)                                                       \
                                        X(addPlaceTitle) X(addPlaceDescription) X(placeNameLabel) X(saveAction)                                                                 \
                                            X(cancel) /* Places */                                                                                                              \
        X(placesTitle) X(targetPickerPrompt) X(placesTargetGuidanceEmpty) X(placesTargetGuidanceSaved)                                                                          \
            X(samplePositionNoticeDevice) X(savedPlaces) X(placesEmptyTitle) X(placesEmptyCopy)                                                                                 \
                X(placesNotice) X(searchPlaces) X(noSearchResults) X(searchResults)                                                                                             \
                    X(recentPlaces) X(readingFormat) X(targetSet) X(targetCleared)                                                                                              \
                        X(targetAhead) X(targetRight) X(targetLeft) X(targetSameElevation)                                                                                      \
                            X(targetHigher) X(targetLower) X(atTarget) X(atTargetDistance)                                                                                      \
                                X(setTargetAction) X(clearTarget) X(renameAction) X(renamePlaceTitle)                                                                           \
                                    X(renamePlaceDescription) X(placeRenamed) X(deleteAction) X(deletePlaceTitle)                                                               \
                                        X(deletePlaceDescription) X(placeDeleted) X(pointCountValue) X(atRecordedStart) /* Trail, trips and recording */                        \
        X(trailTitle) X(tripStatusNone) X(tripStatusActive) X(tripStatusFinished)                                                                                               \
            X(trailEmptyTitle) X(trailEmptyCopy) X(startWalk) X(trackNotice)                                                                                                    \
                X(savedTrips) X(noSavedTrips) X(newWalk) X(recordingEnabledLabel)                                                                                               \
                    X(startRecordedTrip) X(finishRecordedTrip) X(recordingStarted) X(recordingFinished)                                                                         \
                        X(recordingNeedsFix) X(recordingPause) X(recordingResume) X(recordingPausedNote)                                                                        \
                            X(recordingInterruptedNote) X(weakSignalNote) X(recordedTripBadge) X(importedTripBadge)                                                             \
                                X(starterTripBadge) X(starterPlaceBadge) X(starterTripNotCounted) X(retraceTitle)                                                               \
                                    X(retraceRemaining) X(retraceOffTrack) X(retraceFinished) X(retraceNotice)                                                                  \
                                        X(recordedExportOnly) X(importGpx) X(exportGpx) X(finishWalk)                                                                           \
                                            X(addNext) X(allAdded) X(savedTrip) X(recordedPoints)                                                                               \
                                                X(recordedTrackPoints) X(importedTrackPoints) X(importedRoutePoints) X(recordedDistance)                                        \
                                                    X(ascentLabel) X(elapsedLabel) X(pointCount) X(directionStart)                                                              \
                                                        X(northUp) X(northMark) X(defaultTripName) X(sampleWalkStarted)                                                         \
                                                            X(nextSampleAdded) X(sampleWalkFinished) X(noActiveTrip) X(sampleComplete)                                          \
                                                                X(tripAlreadyActive) X(tripRenamed) X(tripDeleted) X(renameTripTitle)                                           \
                                                                    X(renameDescription) X(tripNameLabel) X(deleteTripTitle) X(deleteTripDescription)                           \
                                                                        X(deleteTripAction) X(nothingToExport) X(gpxDownloadRequested) X(exportTarget)                          \
                                                                            X(durationHours) X(durationMinutes) /* Settings */                                                  \
        X(settingsTitle) X(settingsSubtitle) X(appearanceTitle) X(colorTheme)                                                                                                   \
            X(themeSystem) X(themeLight) X(themeDark) X(themeRed)                                                                                                               \
                X(themeNotice) X(languageLabel) X(languageHelp) X(unitsTitle)                                                                                                   \
                    X(distanceElevation) X(distanceElevationHelp) X(metric) X(imperial)                                                                                         \
                        X(unitsMetricShort) X(unitsImperialShort) X(hPa) X(inHg)                                                                                                \
                            X(mmHg) X(decimalDegrees) X(degreesMinutes) X(degreesMinutesSeconds)                                                                                \
                                X(compassTitle) X(northReference) X(northReferenceHelp) X(sensorFeedback)                                                                       \
                                    X(northNotice) X(resetPreview) X(resetPreviewHelp) X(reset)                                                                                 \
                                        X(resetConfirmTitle) X(resetConfirmDescription) X(resetConfirmLabel) X(resetDone)                                                       \
                                            X(savedPref) X(supportTitle) X(usingPreview) X(privacy)                                                                             \
                                                X(terms) /* Altitude and sun */                                                                                                 \
        X(navAltitude) X(navSun) X(sampleElevation) X(manualReference)                                                                                                          \
            X(referenceElevation) X(referenceCopy) X(elevationUnit) X(allowedRange)                                                                                             \
                X(referenceRangeError) X(applyReference) X(originalSample) X(referenceUpdated)                                                                                  \
                    X(originalRestored) X(calibrationNotice) X(sampleElevationProfile) X(elevationChartAria)                                                                    \
                        X(sampleAscent) X(stationPressure) X(readPressure) X(pressureContext)                                                                                   \
                            X(barometerLiveLabel) X(barometerUnavailable) X(pressureTrendRising) X(pressureTrendFalling)                                                        \
                                X(pressureTrendSteady) X(relativeAltitudeNote) X(fusedGpsLabel) X(fusedGpsNoBaroLabel)                                                          \
                                    X(fusedManualLabel) X(fusedAgedNote) X(fusedDriftNote) X(fusedNoAnchorNote)                                                                 \
                                        X(fusedUnavailableNote) X(liveSunset) X(solarNoon) X(computedTimes)                                                                     \
                                            X(liveSunPosition) X(sunDetailsLiveCopy) X(viewSunDetailsLive) X(astronomyLiveNotice)                                               \
                                                X(polarDay) X(polarNight) X(setReference) X(sampleSunset)                                                                       \
                                                    X(sampleSunPosition) X(sunDetailsCopy) X(illustrativeAstronomy) X(viewSunDetails)                                           \
                                                        X(sunChart) X(sunriseEast) X(sunsetWest) X(sunElevationLabel)                                                           \
                                                            X(illustratedPath) X(sunrise) X(goldenHour) X(makeTime)                                                             \
                                                                X(daylightContext) X(astronomyNotice) /* GPX import */                                                          \
        X(importTitle) X(importDescription) X(importAction) X(gpxImportedSummary)                                                                                               \
            X(importTracks) X(importRoutes) X(importSegments) X(importPoints)                                                                                                   \
                X(importPlacesCount) X(importElevation) X(importNoElevation) X(importTime)                                                                                      \
                    X(importNoTime) X(invalidGpx) X(noSupportedData) /* Help, privacy and terms */                                                                              \
        X(helpTitle) X(helpSubtitle) X(tryInstruments) X(helpInstruments)                                                                                                       \
            X(helpPlannedTitle) X(helpPlannedCopy) X(saveAndTarget) X(helpSaveAndTarget)                                                                                        \
                X(recordTrips) X(helpRecordTrips) X(offlineStorage) X(helpOfflineDevice)                                                                                        \
                    X(nativeRequired) X(helpNativeDevice) X(privacyTitle) X(privacySubtitleDevice)                                                                              \
                        X(storedWhat) X(storedWhatCopyDevice) X(storedWhere) X(storedWhereCopyDevice)                                                                           \
                            X(privacyControls) X(privacyControlsCopy) X(privacyBefore) X(privacyBeforeCopy)                                                                     \
                                X(termsTitle) X(termsSubtitle) X(prototypeTerms) X(prototypeTermsCopyDevice)                                                                    \
                                    X(trackTerms) X(trackTermsCopy) X(releaseTerms) X(releaseTermsCopy) /* Journal and trip card */                                             \
        X(routesSection) X(saveFirstPlace) X(openCompass) X(openTrip)                                                                                                           \
            X(journalSummary) X(createTripCard) X(noTripsTitle) X(noTripsCopy)                                                                                                  \
                X(recordTripAction) X(viewSampleTrail) X(shareCardTitle) X(shareCardSubtitle)                                                                                   \
                    X(shareImageAction) X(hideEndpoints) X(lightCard) X(darkCard)                                                                                               \
                        X(shareCardNotice) /* Onboarding */                                                                                                                     \
        X(welcomeSkip) X(welcomeContinue) X(welcomeStart) X(welcomePlaceTitle)                                                                                                  \
            X(welcomePlaceCopy) X(welcomeCompassTitle) X(welcomeCompassCopy) X(welcomeTrailTitle)                                                                               \
                X(welcomeTrailCopy) X(welcomeStepSave) X(welcomeStepTarget) X(welcomeStepGo)                                                                                    \
                    X(welcomeSavedTag) X(welcomeTargetReady) X(welcomeGoBody) X(welcomeSampleLink)                                                                              \
                        X(welcomeOpenSample) X(welcomeSampleDuration) /* Shared actions and trip recap */                                                                       \
        X(moreActions) X(currentTarget) X(chooseTargetAction) X(tripTitle)                                                                                                      \
            X(shareImageError) /* Onboarding positions */                                                                                                                       \
        X(welcomeCurrentPosition) X(welcomeTargetPlace) X(welcomeStartPoint) X(welcomeEndPoint)                                                                                 \
            X(welcomeSavedPlace) /* Tab and page titles */                                                                                                                      \
        X(navPlacesDevice) X(navTrailDevice) X(placesTitleDevice) X(trailTitleDevice)                                                                                           \
            X(currentTargetDevice) X(changeTargetActionDevice) X(journalSummaryDevice) /* Field compass screen, locations and previews */                                       \
        X(fieldOnSite) X(fieldHeadingUnavailable) X(fieldSwitchTarget) X(fieldTurnAhead)                                                                                        \
            X(fieldTurnLeftFront) X(fieldTurnRightFront) X(fieldTurnLeftSide) X(fieldTurnRightSide)                                                                             \
                X(fieldTurnLeftRear) X(fieldTurnRightRear) X(fieldNearTitle) X(fieldNoPositionTarget)                                                                           \
                    X(fieldTargetNeedsFix) X(fieldAtPosition) X(fieldSampleAtPosition) X(fieldSampleDistance)                                                                   \
                        X(fieldSampleReading) X(fieldEnvSampleNote) X(fieldTargetSampleNote) X(fieldRecordingNeedsFixTitle)                                                     \
                            X(fieldRecordingNeedsFixBody) X(fieldSaveNeedsFixTitle) X(fieldSaveNeedsFixBody) X(addPlaceDescriptionSample)                                       \
                                X(fieldRecordRetry) X(fieldOpenSystemSettings) X(fieldSamplePreviewReady) X(fieldSamplePreviewKept)                                             \
                                    X(fieldPreviewBanner) X(fieldPreviewKeptNote) X(fieldCurrentHeading) X(fieldSampleInlineNote)                                               \
                                        X(samplePlace) X(fieldEnvironmentTitle) X(fieldBearingValue) X(fieldBearingLabel)                                                       \
                                            X(fieldDeltaLabel) X(fieldStraightNotRoute) X(fieldNoFixBadge) X(fieldLocationWaitingTitle)                                         \
                                                X(fieldLocationWaitingBody) X(fieldLocationAllow) X(fieldLocationSample) X(fieldSampleDataTitle)                                \
                                                    X(fieldSampleDataHelp) X(fieldSampleDataOn) X(fieldSampleDataOff) X(fieldAltitudeNoFix)                                     \
                                                        X(fieldSunNoFix) X(fieldKeepPreview) X(fieldViewKeptPreview) X(fieldSampleTripName)                                     \
                                                            X(fieldRouteSingle) X(fieldRouteEmpty) X(fieldSettingsPathHint) /* Field places, trail, trip detail and settings */ \
        X(fieldEmptyPlacesTitle) X(fieldEmptyPlacesBody) X(fieldOtherPlaces) X(fieldAllPlaces)                                                                                  \
            X(fieldTotalDistance) X(fieldTripCount) X(fieldTotalAscent) X(fieldHighestPoint)                                                                                    \
                X(fieldSampleSeparate) X(fieldRecentTrip) X(fieldOlderTrips) X(fieldStatDistance)                                                                               \
                    X(fieldStatAscent) X(fieldStatDuration) X(fieldRouteNote) X(fieldEmptyTrailTitle)                                                                           \
                        X(fieldEmptyTrailBody) X(fieldSourceArchive) X(fieldUntitledTrip) X(fieldTrueNorthReference)                                                            \
                            X(fieldMagneticNorthReference) X(aboutPreviewTitle) X(aboutPreviewBody) X(aboutPreviewLink)                                                         \
                                X(fieldSettingsNote) X(fieldDataTitle) X(fieldElevationProfile) X(fieldNoElevation) /* Share card */                                            \
        X(fieldShareTitle) X(fieldShareSubtitle) X(fieldShareSubtitlePreview) X(fieldSaveImage)                                                                                 \
            X(fieldShareSummary) X(fieldShareSummaryPreview) X(fieldShareStyle) X(fieldStyleDusk)                                                                               \
                X(fieldStyleDawn) X(fieldShareNotice) X(fieldShareHideStats) X(fieldShareHideBrand)                                                                             \
                    X(fieldShareHideBrandHint) X(fieldShareHideStatsHint) /* Share sheet and GPX export */                                                                      \
        X(shareSaveCopy) X(shareOpen) X(shareReplaceTitle) X(shareReplaceBody)                                                                                                  \
            X(shareReplace) X(shareSaveCopyError) X(shareOpenError) X(shareCopied)                                                                                              \
                X(shareCopyError) X(shareSaved) X(gpxExportError) /* Stored data */                                                                                             \
        X(saveUnavailable)
// clang-format on

enum class K : std::uint16_t {
// Each entry of the list becomes an enumerator followed by a comma, and the comma left after the
// last one is allowed in an enum. No entry is given a value, so they count up from 0: navCompass
// is 0, navPlaces 1, navTrail 2, settings 3. The rest of the header depends on this gapless run
// because it uses the value as an array index; an explicit value on one entry would break the
// match between keys and names. An entry must be a legal identifier, so a C++ keyword or a
// repeated name stops the build here.
#define FELLMARK_TEXT_KEY_CASE(key) key,
    // The list calls whatever macro it is handed once per key, which is how it yields enumerators
    // here and strings below. Its lines are joined at the trailing backslashes before comments are
    // removed, so the notes between entries have to be block comments: a line comment would
    // swallow all the entries after it. Adding a key in the middle renumbers those behind it; for
    // example, a key put right after navPlaces takes 2 and moves navTrail to 3. Data that has to
    // survive such a change should hold the name, not the number.
    FELLMARK_TEXT_KEYS(FELLMARK_TEXT_KEY_CASE)
#undef FELLMARK_TEXT_KEY_CASE
};

/// The raw value of every key, indexed by the key's position in the declaration.
#define FELLMARK_TEXT_KEY_NAME(key) #key,
// The second expansion turns each entry into a string literal in the same order, so index 1 holds
// navPlaces just as K::navPlaces is 1. The element type is spelled out because the entries are
// literals: left to deduction, the array would hold plain char pointers and lose the lengths. The
// number of elements does come from the list, so there is no count to keep up to date by hand. The
// views point at literals, which live as long as the program, so a view may be kept without
// copying its characters.
inline constexpr auto keyNames = std::to_array<std::string_view>({FELLMARK_TEXT_KEYS(FELLMARK_TEXT_KEY_NAME)});
#undef FELLMARK_TEXT_KEY_NAME

// Valid keys run from 0 to keyCount - 1, with navCompass at the bottom and saveUnavailable at the
// top. The enum has no closing marker entry, so the count is taken from the names and a loop up to
// it never meets a value without one. It is also the size of the table below and the limit checked
// in rawText, which keeps both in step when the list grows or shrinks. The ceiling is 65536 keys:
// the enum is stored in 16 unsigned bits, and the compiler rejects an enumerator that does not
// fit.
inline constexpr std::size_t keyCount = keyNames.size();

// Plugs K into the generic enum helpers by giving them its cases as data, since the language
// offers them no plain way to list enumerators. The specialisation has to be seen before any code
// makes the compiler instantiate EnumCases for K, and keeping it in the same header as the enum
// ensures that. The names in it are the ones a lookup by raw value can find, so renaming a key
// also changes which stored spelling is recognised.
template <> struct EnumCases<K> {
    // The initialiser is a lambda called on the spot, because filling the table takes a loop while
    // a static constexpr member needs its value from one expression. It captures nothing, as
    // keyCount and keyNames are constants at namespace scope. Being constexpr, the table is worked
    // out by the compiler, so it is ready before any start-up code runs and can be read from
    // several threads without locking. The rows must stay in declaration order, which allCases
    // promises; sorting them by name for a faster search would break that.
    static constexpr std::array<std::pair<K, std::string_view>, keyCount> table = [] {
        std::array<std::pair<K, std::string_view>, keyCount> t{};
        // Row i pairs the key whose value is i with the name at index i: row 0 is navCompass with
        // its name, row 4 is back with its name. Casting a plain index to K gives the right key
        // only because the enumerators are numbered without gaps. The loop has to reach every row,
        // because the array starts out with blank pairs: a row left blank would look like a second
        // navCompass with an empty name, since a zero K is the first key.
        for (std::size_t i = 0; i < keyCount; ++i)
            t[i] = {K(i), keyNames[i]};
        // The finished array becomes the static member, and is read-only from then on. Its views
        // were copied from keyNames but the characters were not, so both tables refer to the same
        // literals and cannot disagree on spelling.
        return t;
    }();
};

/// The raw value of a key, by index rather than by the generic linear search.
constexpr std::string_view rawText(K key)
{
    // The enum's storage type is unsigned, so the index cannot be negative and a single check
    // against the upper end is enough. Widening 16 bits to size_t loses nothing: K::settings
    // becomes 3 and selects the fourth name. A K need not be one of the listed enumerators,
    // because casting a number that fits the storage type also gives a legal value, for example
    // K(keyCount) while that still fits in 16 bits. The index therefore has to be checked before
    // it is used.
    const auto i = std::size_t(key);
    // An index past the end gives an empty view instead of a read beyond the array, and since no
    // listed key has an empty name, a caller can recognise an unknown key by that result. The last
    // good index is keyCount - 1, which yields saveUnavailable; keyCount itself already takes the
    // empty branch. The empty view has a null data pointer, so callers must go by its size and not
    // treat the data as a C string.
    return i < keyCount ? keyNames[i] : std::string_view{};
}

/// The raw value of a key as a QString.
inline QString rawValue(K key)
{
    // The view is borrowed from the constant name array, so there is nothing to free and it does
    // not expire when this function returns. As a plain function taking K, this overload is
    // preferred to a function template that matches equally well, so a call with a key takes the
    // indexed lookup and not a search through the table.
    const std::string_view raw = rawText(key);
    // The length is passed along because a string_view does not promise a terminating zero, and it
    // is cast because Qt counts in a signed type. The names are identifiers written in ASCII, so
    // decoding them as Latin-1 gives one QString character per letter: navCompass comes out with
    // length 10. A key outside the list arrives with length 0 and comes out as an empty string.
    // Each call builds a new QString, so code that only compares names can use rawText and avoid
    // that work.
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

/// Keys hash by their raw value, so a hash of keys matches a hash of their names.
inline size_t qHash(K key, size_t seed = 0) noexcept
{
    // Works on the view and not on rawValue because this function is noexcept: building a QString
    // may allocate, and an exception leaving here would end the program. Equal keys reach the same
    // name and so the same hash, which hash containers require. Different listed keys have
    // different names, since a repeated enumerator would not compile. Values outside the list all
    // share the empty name, and so one hash per seed, but comparing the keys still tells them
    // apart.
    const std::string_view raw = rawText(key);
    // The argument is a byte view, which does not convert to K, so this selects Qt's hash for
    // bytes and does not call itself. The seed has to be handed on unchanged: Qt's hash containers
    // supply their own, and dropping it would break the match with a name hashed under the same
    // seed. That match is for names hashed as bytes. Because the spelling and not the position is
    // hashed, moving a key within the list leaves its hash for a given seed as it was. The cost
    // grows with the length of the name, not with the number of keys.
    return qHash(QByteArrayView(raw.data(), qsizetype(raw.size())), seed);
}
