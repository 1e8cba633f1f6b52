/*
 * Stands in for Qt's process-wide message handler during an object's lifetime; the static handler
 * reaches the object through s_current, so one capture may be alive at a time.
 */
#pragma once
// Collects the messages of one log category while alive, in order, as "text" lines.
#include <QLoggingCategory>
#include <QStringList>

class LogCapture {
public:
    explicit LogCapture(const char* category, QtMsgType type = QtInfoMsg)
        : m_category(category), m_type(type)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Messages of another type or category are dropped, not passed on to the previous handler.
        if (s_current && type == s_current->m_type && context.category
            && qstrcmp(context.category, s_current->m_category) == 0)
            s_current->m_lines << message;
    }

    inline static LogCapture* s_current = nullptr;
    // The pointer is kept, not the text, so the string must outlive the capture.
    const char* m_category;
    QtMsgType m_type;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
