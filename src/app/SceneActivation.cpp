/*
 * Remembers the last application state seen, so that a report repeating it runs nothing, and turns
 * a real change into at most one of the two callbacks.
 */
#include "app/SceneActivation.h"

#include <QGuiApplication>

SceneActivation::SceneActivation(Qt::ApplicationState initial, Actions actions, QObject* parent)
    : QObject(parent), m_last(initial), m_actions(std::move(actions))
{
}

void SceneActivation::connectTo(QObject* application)
{
    // The cast gives null for a plain QCoreApplication or a null pointer, and then nothing is
    // connected.
    if (auto* app = qobject_cast<QGuiApplication*>(application))
        connect(app, &QGuiApplication::applicationStateChanged, this, &SceneActivation::handle);
}

void SceneActivation::handle(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_last;
    m_last = state;
    if (state == previous)
        return;
    if (state == Qt::ApplicationActive) {
        if (m_actions.refreshSensors)
            m_actions.refreshSensors();
    } else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        if (m_actions.flushSaves)
            m_actions.flushSaves();
    }
}
