#pragma once
// The app's diagnostic lines (category "diag", every level) while one of these lives, from every
// thread (the save worker logs too).
#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <algorithm>

class DiagLines {
public:
    DiagLines()
    {
        QMutexLocker lock(&mutex());
        all().clear();
        m_previous = qInstallMessageHandler(&DiagLines::record);
    }
    ~DiagLines() { qInstallMessageHandler(m_previous); }
    DiagLines(const DiagLines&) = delete;
    DiagLines& operator=(const DiagLines&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return all();
    }
    bool any(const char* part) const { return count(part) > 0; }
    qsizetype count(const char* part) const
    {
        const QStringList now = lines();
        return std::count_if(now.cbegin(), now.cend(), [&](const QString& l) { return l.contains(QLatin1String(part)); });
    }
    /// Every line, one a line, for a failure message.
    std::string text() const { return lines().join(u'\n').toStdString(); }

private:
    static QStringList& all()
    {
        static QStringList lines;
        return lines;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QByteArray(context.category) != "org.fellmark.app.diag")
            return;
        QMutexLocker lock(&mutex());
        all() << message;
    }
    QtMessageHandler m_previous = nullptr;
};
