/*
 * Wires the state parts together and tracks which state QML receives. The constructor registers
 * the new state as current, then builds each part with references to those it depends on. The
 * destructor saves first and then hands the current role back. AppStateSingleton::create() only
 * looks up that state, so one must exist before QML asks for the singleton.
 */
#include "state/AppState.h"

#include "services/CLHeadingProvider.h"
#include "services/CLLocationProvider.h"
#include "services/CMAltimeterProvider.h"
#include "services/LocationManager.h"
#include "services/Logging.h"
#include "state/AppStateSingleton.h"

#include <QJSEngine>
#include <utility>

namespace {
QPointer<AppState>& currentState()
{
    // A QPointer turns null when its object is destroyed, so current() cannot return a dangling
    // pointer.
    static QPointer<AppState> state;
    return state;
}
}  // namespace

std::unique_ptr<HeadingProviding> AppState::defaultHeadingProvider()
{
    return std::make_unique<CLHeadingProvider>();
}

std::unique_ptr<LocationProviding> AppState::defaultLocationProvider(UndulationFunction undulation)
{
    return std::make_unique<CLLocationProvider>(LocationManager::createDefault(std::move(undulation)));
}

std::unique_ptr<EnvironmentProviding> AppState::defaultEnvironmentProvider()
{
    return std::make_unique<CMAltimeterProvider>();
}

AppState::AppState(QObject* parent) : AppState(Setup{}, parent) {}

AppState::AppState(Setup setup, QObject* parent) : QObject(parent)
{
    // States nest: with A made and then B, ending B makes A current again.
    m_previousCurrent = currentState();
    currentState() = this;
    m_shell = std::make_unique<ShellState>(std::move(setup.announcer), setup.toastMilliseconds);
    // The clock is copied, not moved, because the sensors take it again below.
    m_document = std::make_unique<DocumentState>(
        DocumentState::Setup{std::move(setup.defaultsDirectory), std::move(setup.storeRead), setup.now,
                             std::move(setup.beforeSaveWrite), setup.compactionInterval},
        *m_shell);
    m_sensors = std::make_unique<SensorState>(
        SensorState::Setup{std::move(setup.geoidPath), std::move(setup.makeHeadingProvider),
                           std::move(setup.makeLocationProvider), std::move(setup.makeEnvironmentProvider),
                           setup.now, setup.timeZone},
        *m_document, *m_shell);
    m_recording = std::make_unique<RecordingState>(*m_document, *m_sensors, *m_shell);
}

AppState::~AppState()
{
    // While every part is there: a failed last save is told through the shell.
    m_document->flushSaves();
    // A state that is no longer current leaves the newer one registered.
    if (currentState() == this)
        currentState() = m_previousCurrent;
}

AppState* AppState::current() { return currentState(); }

AppState* AppStateSingleton::create(QQmlEngine*, QJSEngine*)
{
    AppState* state = AppState::current();
    if (!state) {
        qCWarning(lcDiag, "AppState singleton requested before any AppState exists");
        return nullptr;
    }
    // The engine must not delete these: C++ code owns the state, and its unique_ptrs own the
    // parts.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    for (QObject* part : std::initializer_list<QObject*>{&state->shell(), &state->document(), &state->sensors(), &state->recording()})
        QJSEngine::setObjectOwnership(part, QJSEngine::CppOwnership);
    return state;
}
