#pragma once
// The one record of the warnings a window test program prints: every warning, critical or fatal
// message of Qt, the QML engine and the app, from any thread, while each test runs. A test fails
// when it printed one it did not name (expect()), and when one it named never came. Every program
// that links the window harness (QmlWindow.h) has it, offscreen and in its gl.* run alike; a test
// asks for nothing.
//
//   QmlWindow::expectWarning("copy not saved");   // this test prints it on purpose
//
// What a test prints between its end and the next test's start is its own: the test's end first
// lets posted work run and deletes what was left to be deleted (a row released, a page closed).
// A handler installed over this one (DiagLines.h) keeps what it takes from it while it lives.
// Thread rule: messages come from any thread; everything else is for the main thread.

#include <QString>
#include <QStringList>

class QQmlEngine;

class MessageRecorder {
public:
    /// The running test's messages so far that it did not expect, oldest first. A test that has
    /// looked at one it provoked may take it out.
    static QStringList& unexpected();
    /// Names a message the running test expects: no message that contains `part` fails it, and it
    /// fails when none came by its end. Messages already recorded count.
    static void expect(const QString& part);
    /// Records the warnings of `engine` that it does not print itself (it prints them by default,
    /// and the printed line is recorded like any other).
    static void listenTo(QQmlEngine& engine);
};
