#pragma once
// The QML singleton AppState of Fellmark.State, declared for the AppState class (the composition root).

#include "state/AppState.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

/// The singleton AppState: the state made last (AppState::current()), owned by C++. (A factory
/// of the type itself would lose to its default constructor in Qt 6.4, which would make a second
/// state with the real providers.)
struct AppStateSingleton {
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(AppState)

public:
    static AppState* create(QQmlEngine*, QJSEngine*);
};
