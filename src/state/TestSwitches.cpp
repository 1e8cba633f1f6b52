#include "state/TestSwitches.h"

#include <QCoreApplication>

namespace {
SwitchSource& currentSource()
{
    static SwitchSource source = SwitchSource::process();
    return source;
}
}

SwitchSource SwitchSource::process()
{
    return SwitchSource{
        [](const QString& name) -> std::optional<QString> {
            const QByteArray key = name.toLocal8Bit();
            if (!qEnvironmentVariableIsSet(key.constData()))
                return std::nullopt;
            return qEnvironmentVariable(key.constData());
        },
        [] { return QCoreApplication::arguments(); },
    };
}

SwitchSource SwitchSource::fixed(QList<std::pair<QString, QString>> environment, QStringList arguments)
{
    return SwitchSource{
        [environment](const QString& name) -> std::optional<QString> {
            for (const auto& [key, value] : environment)
                if (key == name)
                    return value;
            return std::nullopt;
        },
        [arguments] { return arguments; },
    };
}

SwitchOverride::SwitchOverride(SwitchSource source) : m_previous(std::move(currentSource()))
{
    currentSource() = std::move(source);
}

SwitchOverride::~SwitchOverride() { currentSource() = std::move(m_previous); }

std::optional<QString> environmentValue(const QString& name)
{
    const SwitchSource& source = currentSource();
    if (auto value = source.environment(name))
        return value;
    const QString prefix = name + QLatin1Char('=');
    for (const QString& argument : source.arguments())
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}
