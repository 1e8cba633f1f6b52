#pragma once
// The trip detail page (FieldTripDetailView.qml): one trip by id, its header, preview card, cover,
// route, four tiles, running controls, card button and GPX export, and the share sheet's file.
// What is shown comes from FieldTripDetailContent, derived again whenever a value it reads
// changes (trips, preview, active trip, recording, preferences); the one value the page keeps is
// the exported file while its sheet is open. The bar's menu raises the state's rename and delete
// dialogs of a stored trip; once a stored trip the page showed is gone, the page closes (on the
// next turn of the event loop, never inside the change that removed it).
// Thread rule: main thread, like the state.

#include "screens/field/FieldRoutePaintedItem.h"
#include "screens/pages/FieldTripDetailContent.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/RecordingState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// property name, text key
#define FIELD_TRIP_DETAIL_TEXTS(X)            \
    X(back, back)                             \
    X(tripTitle, tripTitle)                   \
    X(noTripsCopy, noTripsCopy)               \
    X(routeNote, fieldRouteNote)              \
    X(distance, fieldStatDistance)            \
    X(ascent, fieldStatAscent)                \
    X(duration, fieldStatDuration)            \
    X(points, pointCount)                     \
    X(finish, finishRecordedTrip)             \
    X(addNext, addNext)                       \
    X(finishWalk, finishWalk)                 \
    X(createTripCard, createTripCard)         \
    X(exportGpx, exportGpx)                   \
    X(recordedExportOnly, recordedExportOnly) \
    X(rename, renameAction)                   \
    X(deleteTrip, deleteTripAction)

class FieldTripDetailViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors, recording, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(RecordingState* recording READ recording WRITE setRecording NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)
    Q_PROPERTY(QString tripId READ tripId WRITE setTripId NOTIFY contentChanged)
    /// exists, title, pill, dateLine, isPreview, previewNote, previewButton, isSampleCover,
    /// coverDate, coverTitle, distance, ascent, duration, points, running ("none", "recording",
    /// "sampleWalk"), toggleLabel, showsExport, exportEnabled, manageable, source, language
    /// ("zh", "en").
    Q_PROPERTY(QVariantMap content READ contentMap NOTIFY contentChanged)
    Q_PROPERTY(FieldRouteData route READ route NOTIFY contentChanged)
    /// The bar's menu button for assistive technology: "Rename / Delete trip".
    Q_PROPERTY(QString menu READ menu NOTIFY textsChanged)
    /// The exported file while the sheet shows it; empty otherwise.
    Q_PROPERTY(QString shareFilePath READ shareFilePath NOTIFY shareFileChanged)

public:
    using ScreenModel::setRecording;
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    explicit FieldTripDetailViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(FIELD_TRIP_DETAIL_TEXTS)

    QString tripId() const { return m_tripId; }
    void setTripId(const QString& id);
    const FieldTripDetailContent& content() const { return m_content; }
    QVariantMap contentMap() const;
    FieldRouteData route() const;
    QString menu() const;
    QString shareFilePath() const { return m_shareFile ? m_shareFile->path : QString(); }
    const std::optional<ShareFile>& shareFile() const { return m_shareFile; }

    Q_INVOKABLE void previewAction();
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void finishRecording();
    Q_INVOKABLE void addSamplePoint();
    Q_INVOKABLE void finishSampleWalk();
    Q_INVOKABLE void openShareCard();
    Q_INVOKABLE void shareGPX();
    /// The sheet was closed.
    Q_INVOKABLE void closeShare();
    /// The bar's menu: the rename dialog, or the delete confirmation, of the page's stored trip.
    Q_INVOKABLE void askRename();
    Q_INVOKABLE void askDelete();
    /// Whether the screenshot switch QS_DIALOG names `name` (a menu the page opens at launch).
    Q_INVOKABLE bool opensAtLaunch(const QString& name) const;

signals:
    void contentChanged();
    void shareFileChanged();

protected:
    void partsAttached(const StateParts& state) override;

private:
    void refresh();
    void closeOnceGone();

    QString m_tripId;
    FieldTripDetailContent m_content;
    std::optional<ShareFile> m_shareFile;
};
