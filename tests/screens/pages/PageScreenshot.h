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
#include <functional>
#include <gtest/gtest.h>

struct PageScreenshot {
    QImage image;
    QList<QJsonObject> items;
    QStringList qmlWarnings;
    QString errors;
    int exitCode = -1;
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

    /// How the app is started: `program` with `arguments` (by default the app itself), the sealed
    /// environment changed by `adjust` after the switches are in.
    struct Launch {
        QString program = QStringLiteral(FELLMARK_BINARY_DIR "/src/app/fellmark");
        QStringList arguments;
        std::function<void(QProcessEnvironment&)> adjust;
    };

    static PageScreenshot run(const QString& name, const QList<std::pair<QString, QString>>& switches)
    {
        return run(name, switches, Launch());
    }
    static PageScreenshot run(const QString& name, const QList<std::pair<QString, QString>>& switches, const Launch& launch)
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
        if (launch.adjust)
            launch.adjust(env);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(launch.program, launch.arguments);
        if (!app.waitForStarted(10000) || !app.waitForFinished(90000))
            return shot;
        shot.errors = QString::fromUtf8(app.readAllStandardError());
        shot.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        shot.ran = shot.exitCode == 0;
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
