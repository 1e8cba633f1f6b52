#pragma once
// Runs the real app once with test switches, as the screenshot tool does, and reads back the PNG
// and the list of shown items (objectName, text, box in window coordinates).
#include "../../support/IsolatedAppEnvironment.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct PageScreenshot {
    QImage image;
    QList<QJsonObject> items;
    QStringList qmlWarnings;
    QString errors;
    bool ran = false;

    /// The box of the first shown item with that objectName; empty when there is none.
    QRectF box(const QString& objectName) const
    {
        for (const QJsonObject& item : items)
            if (item["objectName"].toString() == objectName)
                return {item["x"].toDouble(), item["y"].toDouble(), item["width"].toDouble(), item["height"].toDouble()};
        return {};
    }
    bool has(const QString& objectName) const { return !box(objectName).isNull(); }
    bool showsText(const QString& text) const
    {
        for (const QJsonObject& item : items)
            if (item["text"].toString() == text)
                return true;
        return false;
    }

    static PageScreenshot run(const QString& name, const QList<std::pair<QString, QString>>& switches)
    {
        PageScreenshot shot;
        QTemporaryDir home;
        const QString png = QStringLiteral(FELLMARK_BINARY_DIR "/screenshots/") + name + ".png";
        QDir().mkpath(QStringLiteral(FELLMARK_BINARY_DIR "/screenshots"));
        QFile::remove(png);
        QProcessEnvironment env = isolatedAppEnvironment(home.path());
        env.insert("FELLMARK_SCREENSHOT", png);
        env.insert("FELLMARK_SCREENSHOT_ITEMS", png + ".json");
        for (const auto& [key, value] : switches)
            env.insert(key, value);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(FELLMARK_BINARY_DIR "/src/app/fellmark"), {});
        if (!app.waitForStarted(10000) || !app.waitForFinished(60000))
            return shot;
        shot.errors = QString::fromUtf8(app.readAllStandardError());
        shot.ran = app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
        static const QRegularExpression qmlWarning(
            QStringLiteral(R"(\.qml(:\d+)+|qt\.qml|Binding loop|ReferenceError|TypeError|is not a type|failed to load)"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& line : shot.errors.split('\n'))
            if (qmlWarning.match(line).hasMatch())
                shot.qmlWarnings << line;
        shot.image = QImage(png);
        QFile file(png + ".json");
        if (file.open(QIODevice::ReadOnly))
            for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll()).object().value("items").toArray())
                shot.items << item.toObject();
        return shot;
    }
};
