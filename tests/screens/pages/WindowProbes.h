#pragma once
// Short reads of a page in the test window: an item's text, and whether it shows.
#include "QmlWindow.h"

#include <QQuickItem>

inline QString textOf(const QmlWindow& w, const char* objectName)
{
    QQuickItem* item = w.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

inline bool shows(const QmlWindow& w, const char* objectName) { return w.find(objectName, true) != nullptr; }
