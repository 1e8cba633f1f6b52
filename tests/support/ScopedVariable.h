#pragma once
// An environment variable set (or removed) for as long as this lives; what was there before, set or
// not, comes back afterwards. The test main sets some for every test (TestMain.cpp): a test that
// changes one gives the next test what it had.
#include <QByteArray>
#include <optional>

class ScopedVariable {
public:
    /// Sets `name` to `value`; std::nullopt removes it.
    ScopedVariable(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        set(std::move(value));
    }
    ~ScopedVariable() { set(m_previous); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    void set(const std::optional<QByteArray>& value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};
