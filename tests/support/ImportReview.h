#pragma once
// The trail screen's import review in the app's real window, opened as a picked file opens it:
// a small GPX file of one track ("Lake loop") handed to the screen's model as the picker's result.
#include "AppWindow.h"

#include <QFile>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

inline void openImportReview(AppWindow& w, StateFixture& f)
{
    const QString path = f.dir.path() + "/walk.gpx";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Lake loop</name><trkseg>)"
               R"(<trkpt lat="46.5" lon="9.8"/><trkpt lat="46.51" lon="9.8"/></trkseg></trk></gpx>)");
    file.close();
    QQuickItem* slot = w.ui.waitFor("field.trail.importSlot", 3000);
    ASSERT_NE(slot, nullptr);
    auto* model = slot->parentItem()->property("viewModel").value<QObject*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(model, "handleImportResult", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
}
