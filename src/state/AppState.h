#pragma once
// The composition root of the application state: it makes the four parts once, in the order
// they depend on each other, and hands them out. Each part holds one area and tells its own
// changes:
//   ShellState     the selected tab and each tab's pages, the dialog, the toast, the save sheet;
//   DocumentState  the stored document and its saving, the list models, the start-up content;
//   SensorState    the providers, elevation fusion, the current position and the guidance;
//   RecordingState recording a walk.
// A part reads and writes only the parts below it (shell <- document <- sensors <- recording);
// what a lower part must hear of a higher one goes through the lower part's signals.
//
// QML: the singleton AppState of the module Fellmark.State, with the parts as the constant
// properties `document`, `sensors`, `recording` and `shell`, which the page models take. The
// singleton handed to an engine is the state made last (current()): the app makes one, tests make
// one per case.
//
// Thread rule: main thread only (the document's save worker sees only snapshots, see DocumentState).

#include "services/EnvironmentProviding.h"
#include "services/GeoidGrid.h"
#include "services/HeadingProviding.h"
#include "services/LocationManager.h"
#include "services/LocationProviding.h"
#include "state/Announcer.h"
#include "state/DocumentState.h"
#include "state/RecordingState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"

#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentState* document READ documentPart CONSTANT)
    Q_PROPERTY(SensorState* sensors READ sensorsPart CONSTANT)
    Q_PROPERTY(RecordingState* recording READ recordingPart CONSTANT)
    Q_PROPERTY(ShellState* shell READ shellPart CONSTANT)

public:
    /// What the state is built on. The app takes the defaults; tests replace the storage folder,
    /// the providers (with fakes) and the announcer.
    struct Setup {
        QString defaultsDirectory = UserDefaults::defaultDirectory();
        std::shared_ptr<Announcer> announcer;  ///< none: toasts are not announced
        int toastMilliseconds = ShellState::toastMilliseconds;
        QString geoidPath = QString::fromLatin1(kGeoidResourcePath);
        std::function<std::unique_ptr<HeadingProviding>()> makeHeadingProvider = defaultHeadingProvider;
        /// Given the geoid lookup, so that a source reporting heights above sea level can report
        /// ellipsoidal heights.
        std::function<std::unique_ptr<LocationProviding>(UndulationFunction)> makeLocationProvider =
            defaultLocationProvider;
        std::function<std::unique_ptr<EnvironmentProviding>()> makeEnvironmentProvider = defaultEnvironmentProvider;
        /// The stored document already being read (DocumentState::readStoreInBackground() of the
        /// same folder); none: start-up reads it itself.
        std::shared_future<StoreRead> storeRead;
        /// The clock of fusion judgements, anchor times, finish times and status texts ("now").
        std::function<Instant()> now = Instant::now;
        /// The device's time zone: sun times and clock texts.
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        /// Tests: runs on the save worker after each document is encoded, before it is written.
        std::function<void()> beforeSaveWrite;
        /// The shortest time between two compactions while recording.
        std::chrono::seconds compactionInterval = DocumentState::compactionInterval;
    };
    static std::unique_ptr<HeadingProviding> defaultHeadingProvider();
    static std::unique_ptr<LocationProviding> defaultLocationProvider(UndulationFunction undulation);
    static std::unique_ptr<EnvironmentProviding> defaultEnvironmentProvider();

    explicit AppState(QObject* parent = nullptr);
    explicit AppState(Setup setup, QObject* parent = nullptr);
    ~AppState() override;

    /// The state made last that still exists (the one the QML singleton hands out), or nullptr.
    static AppState* current();

    DocumentState& document() const { return *m_document; }
    SensorState& sensors() const { return *m_sensors; }
    RecordingState& recording() const { return *m_recording; }
    ShellState& shell() const { return *m_shell; }

private:
    DocumentState* documentPart() const { return m_document.get(); }
    SensorState* sensorsPart() const { return m_sensors.get(); }
    RecordingState* recordingPart() const { return m_recording.get(); }
    ShellState* shellPart() const { return m_shell.get(); }

    QPointer<AppState> m_previousCurrent;
    // In the order they depend on each other; ended the other way round.
    std::unique_ptr<ShellState> m_shell;
    std::unique_ptr<DocumentState> m_document;
    std::unique_ptr<SensorState> m_sensors;
    std::unique_ptr<RecordingState> m_recording;
};
