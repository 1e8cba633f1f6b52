#pragma once
// Short reads of a page in the test window: an item's text, and whether it shows; and a page
// loaded as the phone shows it.
#include "QmlWindow.h"

#include <QQuickItem>

inline QString textOf(const QmlWindow& w, const char* objectName)
{
    QQuickItem* item = w.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

inline bool shows(const QmlWindow& w, const char* objectName) { return w.find(objectName, true) != nullptr; }

/// Page `type` of the project's modules in the light palette, in a phone-sized window.
inline QQuickItem* loadPhonePage(QmlWindow& w, const char* type)
{
    return w.load(QByteArray(type) + " { pal: QSAppearance.light }", {}, {393, 852});
}
