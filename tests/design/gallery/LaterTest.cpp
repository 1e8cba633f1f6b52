// QSLater: work an item puts off runs after the current turn, once however often it was asked
// for, and never for an item released with its list row (whose QML context Qt clears at once,
// deleting the item only later).
#include "QmlWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

TEST(QSLater, RunsOnceAfterTheTurnAndNeverForAReleasedRow)
{
    QmlWindow h;
    QQuickItem* root = h.load(R"(
Item {
    id: page
    width: 100; height: 100
    property string ran: ""
    ListModel { id: rows; ListElement { n: 0 } ListElement { n: 1 } ListElement { n: 2 } }
    function release(index) { rows.remove(index); list.forceLayout() }
    ListView {
        id: list
        anchors.fill: parent
        model: rows
        delegate: Item {
            id: self
            required property int n
            objectName: "row" + n
            width: 100; height: 20
            function ask() { QSLater.call(self, "done") }
            function done() { page.ran += n }
        }
    }
})");
    ASSERT_NE(root, nullptr);
    const auto row = [&](int i) { return h.find(QStringLiteral("row%1").arg(i)); };
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(row(i), nullptr) << i;
    // Row 2 first, then row 0 twice; row 1 is released before the turn ends.
    for (const int i : {2, 0, 1, 0})
        QMetaObject::invokeMethod(row(i), "ask");
    QMetaObject::invokeMethod(root, "release", Q_ARG(QVariant, 1));
    EXPECT_EQ(root->property("ran").toString(), QString()) << "not within the turn that asked";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->property("ran").toString(), QStringLiteral("20")) << "row 2, then row 0 once; row 1 released";
    h.expectNoWarnings();
}

}  // namespace
