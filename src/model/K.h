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

enum class K : std::uint16_t {
    // Navigation and common words
    navCompass, navPlaces, navTrail, settings,
    back, close, sampleData, unknownValue,
    trueNorth, magneticNorth, northTrueShort, northMagneticShort,
    locationUnavailable,
    // Heading status
    headingQuality, headingQualityLive, headingDeniedReal, headingUnavailableReal,
    northFallbackNote, headingLiveDetail, headingAgeNow, headingAgeSeconds,
    headingAgeMinutes, headingAccuracyUnknown, headingWhyInterference, headingWhyUnknown,
    headingWhyStale, headingWhyNoPosition,
    // Compass home, target and saving a place
    homeTitle, targetTitle, homeChooseTarget, targetBearing,
    targetDistance, straightLineNotice, targetElevationDelta, targetNone,
    targetEmptyDetail, openPlaces, openTrail, savePlace,
    elevation, pressure, sunset, envSampleBadge,
    coordinates, copy, copyCoordinatesAction, savedPlaceSingle,
    savedPlace, noSavedPlaces, sampleHeading, permissionDenied,
    sensorUnavailable, coordinatesCopied, livePositionLabel, livePositionNotice,
    addPlaceDescriptionLive, coordinatesCopiedReal, defaultPlaceName, placeSaved,
    addPlaceTitle, addPlaceDescription, placeNameLabel, saveAction,
    cancel,
    // Places
    placesTitle, targetPickerPrompt, placesTargetGuidanceEmpty, placesTargetGuidanceSaved,
    samplePositionNoticeDevice, savedPlaces, placesEmptyTitle, placesEmptyCopy,
    placesNotice, searchPlaces, noSearchResults, searchResults,
    recentPlaces, readingFormat, targetSet, targetCleared,
    targetAhead, targetRight, targetLeft, targetSameElevation,
    targetHigher, targetLower, atTarget, atTargetDistance,
    setTargetAction, clearTarget, renameAction, renamePlaceTitle,
    renamePlaceDescription, placeRenamed, deleteAction, deletePlaceTitle,
    deletePlaceDescription, placeDeleted, pointCountValue, atRecordedStart,
    // Trail, trips and recording
    trailTitle, tripStatusNone, tripStatusActive, tripStatusFinished,
    trailEmptyTitle, trailEmptyCopy, startWalk, trackNotice,
    savedTrips, noSavedTrips, newWalk, recordingEnabledLabel,
    startRecordedTrip, finishRecordedTrip, recordingStarted, recordingFinished,
    recordingNeedsFix, recordingPause, recordingResume, recordingPausedNote,
    recordingInterruptedNote, weakSignalNote, recordedTripBadge, importedTripBadge,
    starterTripBadge, starterPlaceBadge, starterTripNotCounted, retraceTitle,
    retraceRemaining, retraceOffTrack, retraceFinished, retraceNotice,
    recordedExportOnly, importGpx, exportGpx, finishWalk,
    addNext, allAdded, savedTrip, recordedPoints,
    recordedTrackPoints, importedTrackPoints, importedRoutePoints, recordedDistance,
    ascentLabel, elapsedLabel, pointCount, directionStart,
    northUp, northMark, defaultTripName, sampleWalkStarted,
    nextSampleAdded, sampleWalkFinished, noActiveTrip, sampleComplete,
    tripAlreadyActive, tripRenamed, tripDeleted, renameTripTitle,
    renameDescription, tripNameLabel, deleteTripTitle, deleteTripDescription,
    deleteTripAction, nothingToExport, gpxDownloadRequested, exportTarget,
    durationHours, durationMinutes,
    // Settings
    settingsTitle, settingsSubtitle, appearanceTitle, colorTheme,
    themeSystem, themeLight, themeDark, themeRed,
    themeNotice, languageLabel, languageHelp, unitsTitle,
    distanceElevation, distanceElevationHelp, metric, imperial,
    unitsMetricShort, unitsImperialShort, hPa, inHg,
    mmHg, decimalDegrees, degreesMinutes, degreesMinutesSeconds,
    compassTitle, northReference, northReferenceHelp, sensorFeedback,
    northNotice, resetPreview, resetPreviewHelp, reset,
    resetConfirmTitle, resetConfirmDescription, resetConfirmLabel, resetDone,
    savedPref, supportTitle, usingPreview, privacy,
    terms,
    // Altitude and sun
    navAltitude, navSun, sampleElevation, manualReference,
    referenceElevation, referenceCopy, elevationUnit, allowedRange,
    referenceRangeError, applyReference, originalSample, referenceUpdated,
    originalRestored, calibrationNotice, sampleElevationProfile, elevationChartAria,
    sampleAscent, stationPressure, readPressure, pressureContext,
    barometerLiveLabel, barometerUnavailable, pressureTrendRising, pressureTrendFalling,
    pressureTrendSteady, relativeAltitudeNote, fusedGpsLabel, fusedGpsNoBaroLabel,
    fusedManualLabel, fusedAgedNote, fusedDriftNote, fusedNoAnchorNote,
    fusedUnavailableNote, liveSunset, solarNoon, computedTimes,
    liveSunPosition, sunDetailsLiveCopy, viewSunDetailsLive, astronomyLiveNotice,
    polarDay, polarNight, setReference, sampleSunset,
    sampleSunPosition, sunDetailsCopy, illustrativeAstronomy, viewSunDetails,
    sunChart, sunriseEast, sunsetWest, sunElevationLabel,
    illustratedPath, sunrise, goldenHour, makeTime,
    daylightContext, astronomyNotice,
    // GPX import
    importTitle, importDescription, importAction, gpxImportedSummary,
    importTracks, importRoutes, importSegments, importPoints,
    importPlacesCount, importElevation, importNoElevation, importTime,
    importNoTime, invalidGpx, noSupportedData,
    // Help, privacy and terms
    helpTitle, helpSubtitle, tryInstruments, helpInstruments,
    helpPlannedTitle, helpPlannedCopy, saveAndTarget, helpSaveAndTarget,
    recordTrips, helpRecordTrips, offlineStorage, helpOfflineDevice,
    nativeRequired, helpNativeDevice, privacyTitle, privacySubtitleDevice,
    storedWhat, storedWhatCopyDevice, storedWhere, storedWhereCopyDevice,
    privacyControls, privacyControlsCopy, privacyBefore, privacyBeforeCopy,
    termsTitle, termsSubtitle, prototypeTerms, prototypeTermsCopyDevice,
    trackTerms, trackTermsCopy, releaseTerms, releaseTermsCopy,
    // Journal and trip card
    routesSection, saveFirstPlace, openCompass, openTrip,
    journalSummary, createTripCard, noTripsTitle, noTripsCopy,
    recordTripAction, viewSampleTrail, shareCardTitle, shareCardSubtitle,
    shareImageAction, hideEndpoints, lightCard, darkCard,
    shareCardNotice,
    // Onboarding
    welcomeSkip, welcomeContinue, welcomeStart, welcomePlaceTitle,
    welcomePlaceCopy, welcomeCompassTitle, welcomeCompassCopy, welcomeTrailTitle,
    welcomeTrailCopy, welcomeStepSave, welcomeStepTarget, welcomeStepGo,
    welcomeSavedTag, welcomeTargetReady, welcomeGoBody, welcomeSampleLink,
    welcomeOpenSample, welcomeSampleDuration,
    // Shared actions and trip recap
    moreActions, currentTarget, chooseTargetAction, tripTitle,
    shareImageError,
    // Onboarding positions
    welcomeCurrentPosition, welcomeTargetPlace, welcomeStartPoint, welcomeEndPoint,
    welcomeSavedPlace,
    // Tab and page titles
    navPlacesDevice, navTrailDevice, placesTitleDevice, trailTitleDevice,
    currentTargetDevice, changeTargetActionDevice, journalSummaryDevice,
    // Field compass screen, locations and previews
    fieldOnSite, fieldHeadingUnavailable, fieldSwitchTarget, fieldTurnAhead,
    fieldTurnLeftFront, fieldTurnRightFront, fieldTurnLeftSide, fieldTurnRightSide,
    fieldTurnLeftRear, fieldTurnRightRear, fieldNearTitle, fieldNoPositionTarget,
    fieldTargetNeedsFix, fieldAtPosition, fieldSampleAtPosition, fieldSampleDistance,
    fieldSampleReading, fieldEnvSampleNote, fieldTargetSampleNote, fieldRecordingNeedsFixTitle,
    fieldRecordingNeedsFixBody, fieldSaveNeedsFixTitle, fieldSaveNeedsFixBody, addPlaceDescriptionSample,
    fieldRecordRetry, fieldOpenSystemSettings, fieldSamplePreviewReady, fieldSamplePreviewKept,
    fieldPreviewBanner, fieldPreviewKeptNote, fieldCurrentHeading, fieldSampleInlineNote,
    samplePlace, fieldEnvironmentTitle, fieldBearingValue, fieldBearingLabel,
    fieldDeltaLabel, fieldStraightNotRoute, fieldNoFixBadge, fieldLocationWaitingTitle,
    fieldLocationWaitingBody, fieldLocationAllow, fieldLocationSample, fieldSampleDataTitle,
    fieldSampleDataHelp, fieldSampleDataOn, fieldSampleDataOff, fieldAltitudeNoFix,
    fieldSunNoFix, fieldKeepPreview, fieldViewKeptPreview, fieldSampleTripName,
    fieldRouteSingle, fieldRouteEmpty, fieldSettingsPathHint,
    // Field places, trail, trip detail and settings
    fieldEmptyPlacesTitle, fieldEmptyPlacesBody, fieldOtherPlaces, fieldAllPlaces,
    fieldTotalDistance, fieldTripCount, fieldTotalAscent, fieldHighestPoint,
    fieldSampleSeparate, fieldRecentTrip, fieldOlderTrips, fieldStatDistance,
    fieldStatAscent, fieldStatDuration, fieldRouteNote, fieldEmptyTrailTitle,
    fieldEmptyTrailBody, fieldSourceArchive, fieldUntitledTrip, fieldTrueNorthReference,
    fieldMagneticNorthReference, aboutPreviewTitle, aboutPreviewBody, aboutPreviewLink,
    fieldSettingsNote, fieldDataTitle, fieldElevationProfile, fieldNoElevation,
    // Share card
    fieldShareTitle, fieldShareSubtitle, fieldShareSubtitlePreview, fieldSaveImage,
    fieldShareSummary, fieldShareSummaryPreview, fieldShareStyle, fieldStyleDusk,
    fieldStyleDawn, fieldShareNotice, fieldShareHideStats, fieldShareHideBrand,
    fieldShareHideBrandHint, fieldShareHideStatsHint,
    // Share sheet and GPX export
    shareSaveCopy, shareOpen, shareReplaceTitle, shareReplaceBody,
    shareReplace, shareSaveCopyError, shareOpenError, shareCopied,
    shareCopyError, shareSaved, gpxExportError,
    // Stored data
    saveUnavailable,
};

inline constexpr std::size_t keyCount = 477;

/// The raw value of every key, indexed by the key's position in the declaration.
inline constexpr std::array<std::string_view, keyCount> keyNames{
    "navCompass", "navPlaces", "navTrail", "settings",
    "back", "close", "sampleData", "unknownValue",
    "trueNorth", "magneticNorth", "northTrueShort", "northMagneticShort",
    "locationUnavailable",
    "headingQuality", "headingQualityLive", "headingDeniedReal", "headingUnavailableReal",
    "northFallbackNote", "headingLiveDetail", "headingAgeNow", "headingAgeSeconds",
    "headingAgeMinutes", "headingAccuracyUnknown", "headingWhyInterference", "headingWhyUnknown",
    "headingWhyStale", "headingWhyNoPosition",
    "homeTitle", "targetTitle", "homeChooseTarget", "targetBearing",
    "targetDistance", "straightLineNotice", "targetElevationDelta", "targetNone",
    "targetEmptyDetail", "openPlaces", "openTrail", "savePlace",
    "elevation", "pressure", "sunset", "envSampleBadge",
    "coordinates", "copy", "copyCoordinatesAction", "savedPlaceSingle",
    "savedPlace", "noSavedPlaces", "sampleHeading", "permissionDenied",
    "sensorUnavailable", "coordinatesCopied", "livePositionLabel", "livePositionNotice",
    "addPlaceDescriptionLive", "coordinatesCopiedReal", "defaultPlaceName", "placeSaved",
    "addPlaceTitle", "addPlaceDescription", "placeNameLabel", "saveAction",
    "cancel",
    "placesTitle", "targetPickerPrompt", "placesTargetGuidanceEmpty", "placesTargetGuidanceSaved",
    "samplePositionNoticeDevice", "savedPlaces", "placesEmptyTitle", "placesEmptyCopy",
    "placesNotice", "searchPlaces", "noSearchResults", "searchResults",
    "recentPlaces", "readingFormat", "targetSet", "targetCleared",
    "targetAhead", "targetRight", "targetLeft", "targetSameElevation",
    "targetHigher", "targetLower", "atTarget", "atTargetDistance",
    "setTargetAction", "clearTarget", "renameAction", "renamePlaceTitle",
    "renamePlaceDescription", "placeRenamed", "deleteAction", "deletePlaceTitle",
    "deletePlaceDescription", "placeDeleted", "pointCountValue", "atRecordedStart",
    "trailTitle", "tripStatusNone", "tripStatusActive", "tripStatusFinished",
    "trailEmptyTitle", "trailEmptyCopy", "startWalk", "trackNotice",
    "savedTrips", "noSavedTrips", "newWalk", "recordingEnabledLabel",
    "startRecordedTrip", "finishRecordedTrip", "recordingStarted", "recordingFinished",
    "recordingNeedsFix", "recordingPause", "recordingResume", "recordingPausedNote",
    "recordingInterruptedNote", "weakSignalNote", "recordedTripBadge", "importedTripBadge",
    "starterTripBadge", "starterPlaceBadge", "starterTripNotCounted", "retraceTitle",
    "retraceRemaining", "retraceOffTrack", "retraceFinished", "retraceNotice",
    "recordedExportOnly", "importGpx", "exportGpx", "finishWalk",
    "addNext", "allAdded", "savedTrip", "recordedPoints",
    "recordedTrackPoints", "importedTrackPoints", "importedRoutePoints", "recordedDistance",
    "ascentLabel", "elapsedLabel", "pointCount", "directionStart",
    "northUp", "northMark", "defaultTripName", "sampleWalkStarted",
    "nextSampleAdded", "sampleWalkFinished", "noActiveTrip", "sampleComplete",
    "tripAlreadyActive", "tripRenamed", "tripDeleted", "renameTripTitle",
    "renameDescription", "tripNameLabel", "deleteTripTitle", "deleteTripDescription",
    "deleteTripAction", "nothingToExport", "gpxDownloadRequested", "exportTarget",
    "durationHours", "durationMinutes",
    "settingsTitle", "settingsSubtitle", "appearanceTitle", "colorTheme",
    "themeSystem", "themeLight", "themeDark", "themeRed",
    "themeNotice", "languageLabel", "languageHelp", "unitsTitle",
    "distanceElevation", "distanceElevationHelp", "metric", "imperial",
    "unitsMetricShort", "unitsImperialShort", "hPa", "inHg",
    "mmHg", "decimalDegrees", "degreesMinutes", "degreesMinutesSeconds",
    "compassTitle", "northReference", "northReferenceHelp", "sensorFeedback",
    "northNotice", "resetPreview", "resetPreviewHelp", "reset",
    "resetConfirmTitle", "resetConfirmDescription", "resetConfirmLabel", "resetDone",
    "savedPref", "supportTitle", "usingPreview", "privacy",
    "terms",
    "navAltitude", "navSun", "sampleElevation", "manualReference",
    "referenceElevation", "referenceCopy", "elevationUnit", "allowedRange",
    "referenceRangeError", "applyReference", "originalSample", "referenceUpdated",
    "originalRestored", "calibrationNotice", "sampleElevationProfile", "elevationChartAria",
    "sampleAscent", "stationPressure", "readPressure", "pressureContext",
    "barometerLiveLabel", "barometerUnavailable", "pressureTrendRising", "pressureTrendFalling",
    "pressureTrendSteady", "relativeAltitudeNote", "fusedGpsLabel", "fusedGpsNoBaroLabel",
    "fusedManualLabel", "fusedAgedNote", "fusedDriftNote", "fusedNoAnchorNote",
    "fusedUnavailableNote", "liveSunset", "solarNoon", "computedTimes",
    "liveSunPosition", "sunDetailsLiveCopy", "viewSunDetailsLive", "astronomyLiveNotice",
    "polarDay", "polarNight", "setReference", "sampleSunset",
    "sampleSunPosition", "sunDetailsCopy", "illustrativeAstronomy", "viewSunDetails",
    "sunChart", "sunriseEast", "sunsetWest", "sunElevationLabel",
    "illustratedPath", "sunrise", "goldenHour", "makeTime",
    "daylightContext", "astronomyNotice",
    "importTitle", "importDescription", "importAction", "gpxImportedSummary",
    "importTracks", "importRoutes", "importSegments", "importPoints",
    "importPlacesCount", "importElevation", "importNoElevation", "importTime",
    "importNoTime", "invalidGpx", "noSupportedData",
    "helpTitle", "helpSubtitle", "tryInstruments", "helpInstruments",
    "helpPlannedTitle", "helpPlannedCopy", "saveAndTarget", "helpSaveAndTarget",
    "recordTrips", "helpRecordTrips", "offlineStorage", "helpOfflineDevice",
    "nativeRequired", "helpNativeDevice", "privacyTitle", "privacySubtitleDevice",
    "storedWhat", "storedWhatCopyDevice", "storedWhere", "storedWhereCopyDevice",
    "privacyControls", "privacyControlsCopy", "privacyBefore", "privacyBeforeCopy",
    "termsTitle", "termsSubtitle", "prototypeTerms", "prototypeTermsCopyDevice",
    "trackTerms", "trackTermsCopy", "releaseTerms", "releaseTermsCopy",
    "routesSection", "saveFirstPlace", "openCompass", "openTrip",
    "journalSummary", "createTripCard", "noTripsTitle", "noTripsCopy",
    "recordTripAction", "viewSampleTrail", "shareCardTitle", "shareCardSubtitle",
    "shareImageAction", "hideEndpoints", "lightCard", "darkCard",
    "shareCardNotice",
    "welcomeSkip", "welcomeContinue", "welcomeStart", "welcomePlaceTitle",
    "welcomePlaceCopy", "welcomeCompassTitle", "welcomeCompassCopy", "welcomeTrailTitle",
    "welcomeTrailCopy", "welcomeStepSave", "welcomeStepTarget", "welcomeStepGo",
    "welcomeSavedTag", "welcomeTargetReady", "welcomeGoBody", "welcomeSampleLink",
    "welcomeOpenSample", "welcomeSampleDuration",
    "moreActions", "currentTarget", "chooseTargetAction", "tripTitle",
    "shareImageError",
    "welcomeCurrentPosition", "welcomeTargetPlace", "welcomeStartPoint", "welcomeEndPoint",
    "welcomeSavedPlace",
    "navPlacesDevice", "navTrailDevice", "placesTitleDevice", "trailTitleDevice",
    "currentTargetDevice", "changeTargetActionDevice", "journalSummaryDevice",
    "fieldOnSite", "fieldHeadingUnavailable", "fieldSwitchTarget", "fieldTurnAhead",
    "fieldTurnLeftFront", "fieldTurnRightFront", "fieldTurnLeftSide", "fieldTurnRightSide",
    "fieldTurnLeftRear", "fieldTurnRightRear", "fieldNearTitle", "fieldNoPositionTarget",
    "fieldTargetNeedsFix", "fieldAtPosition", "fieldSampleAtPosition", "fieldSampleDistance",
    "fieldSampleReading", "fieldEnvSampleNote", "fieldTargetSampleNote", "fieldRecordingNeedsFixTitle",
    "fieldRecordingNeedsFixBody", "fieldSaveNeedsFixTitle", "fieldSaveNeedsFixBody", "addPlaceDescriptionSample",
    "fieldRecordRetry", "fieldOpenSystemSettings", "fieldSamplePreviewReady", "fieldSamplePreviewKept",
    "fieldPreviewBanner", "fieldPreviewKeptNote", "fieldCurrentHeading", "fieldSampleInlineNote",
    "samplePlace", "fieldEnvironmentTitle", "fieldBearingValue", "fieldBearingLabel",
    "fieldDeltaLabel", "fieldStraightNotRoute", "fieldNoFixBadge", "fieldLocationWaitingTitle",
    "fieldLocationWaitingBody", "fieldLocationAllow", "fieldLocationSample", "fieldSampleDataTitle",
    "fieldSampleDataHelp", "fieldSampleDataOn", "fieldSampleDataOff", "fieldAltitudeNoFix",
    "fieldSunNoFix", "fieldKeepPreview", "fieldViewKeptPreview", "fieldSampleTripName",
    "fieldRouteSingle", "fieldRouteEmpty", "fieldSettingsPathHint",
    "fieldEmptyPlacesTitle", "fieldEmptyPlacesBody", "fieldOtherPlaces", "fieldAllPlaces",
    "fieldTotalDistance", "fieldTripCount", "fieldTotalAscent", "fieldHighestPoint",
    "fieldSampleSeparate", "fieldRecentTrip", "fieldOlderTrips", "fieldStatDistance",
    "fieldStatAscent", "fieldStatDuration", "fieldRouteNote", "fieldEmptyTrailTitle",
    "fieldEmptyTrailBody", "fieldSourceArchive", "fieldUntitledTrip", "fieldTrueNorthReference",
    "fieldMagneticNorthReference", "aboutPreviewTitle", "aboutPreviewBody", "aboutPreviewLink",
    "fieldSettingsNote", "fieldDataTitle", "fieldElevationProfile", "fieldNoElevation",
    "fieldShareTitle", "fieldShareSubtitle", "fieldShareSubtitlePreview", "fieldSaveImage",
    "fieldShareSummary", "fieldShareSummaryPreview", "fieldShareStyle", "fieldStyleDusk",
    "fieldStyleDawn", "fieldShareNotice", "fieldShareHideStats", "fieldShareHideBrand",
    "fieldShareHideBrandHint", "fieldShareHideStatsHint",
    "shareSaveCopy", "shareOpen", "shareReplaceTitle", "shareReplaceBody",
    "shareReplace", "shareSaveCopyError", "shareOpenError", "shareCopied",
    "shareCopyError", "shareSaved", "gpxExportError",
    "saveUnavailable",
};

template <> struct EnumCases<K> {
    static constexpr std::array<std::pair<K, std::string_view>, keyCount> table = [] {
        std::array<std::pair<K, std::string_view>, keyCount> t{};
        for (std::size_t i = 0; i < keyCount; ++i)
            t[i] = {K(i), keyNames[i]};
        return t;
    }();
};

/// The raw value of a key, by index rather than by the generic linear search.
constexpr std::string_view rawText(K key)
{
    const auto i = std::size_t(key);
    return i < keyCount ? keyNames[i] : std::string_view{};
}

/// The raw value of a key as a QString.
inline QString rawValue(K key)
{
    const std::string_view raw = rawText(key);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

/// Keys hash by their raw value, so a hash of keys matches a hash of their names.
inline size_t qHash(K key, size_t seed = 0) noexcept
{
    const std::string_view raw = rawText(key);
    return qHash(QByteArrayView(raw.data(), qsizetype(raw.size())), seed);
}
