/*
 * Looks up named switches in a replaceable source, first in its environment and then among its
 * arguments. The process itself is the source until a SwitchOverride swaps in another for its
 * lifetime. Each swap raises a counter, which tells noRecordSwitch() to drop its remembered
 * answer.
 */
#include "state/TestSwitches.h"

#include <QCoreApplication>

namespace {
SwitchSource& currentSource()
{
    static SwitchSource source = SwitchSource::process();
    return source;
}

// Counts the changes of source, so that what was looked up once can tell it is out of date.
quint64 sourceChanges = 0;
}  // namespace

SwitchSource SwitchSource::process()
{
    return SwitchSource{
        [](const QString& name) -> std::optional<QString> {
            const QByteArray key = name.toLocal8Bit();
            // A variable that is set but empty yields an empty text, not none, so it still counts
            // as present.
            if (!qEnvironmentVariableIsSet(key.constData()))
                return std::nullopt;
            return qEnvironmentVariable(key.constData());
        },
        [] { return QCoreApplication::arguments(); },
    };
}

SwitchSource SwitchSource::fixed(const QList<std::pair<QString, QString>>& environment, const QStringList& arguments)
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

// Overrides must end in reverse order of their creation, since each puts back the source it found.
SwitchOverride::SwitchOverride(SwitchSource source) : m_previous(std::move(currentSource()))
{
    currentSource() = std::move(source);
    ++sourceChanges;
}

SwitchOverride::~SwitchOverride()
{
    currentSource() = std::move(m_previous);
    ++sourceChanges;
}

std::optional<QString> environmentValue(const QString& name)
{
    const SwitchSource& source = currentSource();
    if (auto value = source.environment(name))
        return value;
    // For QS_DIALOG the prefix is "QS_DIALOG=", so "QS_DIALOG=abc" gives "abc". The first matching
    // argument wins.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& argument : source.arguments())
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

bool noRecordSwitch()
{
    // A lookup goes through the environment and the argument list, copying both texts.
    static quint64 lookedUpAt = ~quint64(0);
    static bool present = false;
    // The start value, the largest quint64, differs from the counter's 0, which forces a lookup on
    // the first call. Only presence counts: "QS_NORECORD=0" also gives true.
    if (lookedUpAt != sourceChanges) {
        present = environmentValue(QStringLiteral("QS_NORECORD")).has_value();
        lookedUpAt = sourceChanges;
    }
    return present;
}
