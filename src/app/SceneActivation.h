#pragma once
// Maps Qt's application state onto the scene phases the state layer cares about: a change to
// active (from anything else) refreshes the sensors once; becoming suspended or hidden flushes the
// pending save, since the process may not be woken again. The state the app starts in does
// nothing: the root view's start-up task starts the sensors.
// Thread rule: main thread.

#include <QObject>
#include <functional>

class SceneActivation : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> refreshSensors;
        std::function<void()> flushSaves;
    };
    SceneActivation(Qt::ApplicationState initial, Actions actions, QObject* parent = nullptr);

    /// Follows QGuiApplication::applicationStateChanged.
    void connectTo(QObject* application);

public slots:
    void handle(Qt::ApplicationState state);

private:
    Qt::ApplicationState m_last;
    Actions m_actions;
};
