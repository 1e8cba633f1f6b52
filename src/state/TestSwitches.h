#pragma once
// The one lookup of the test and demonstration switches (QS_SEED, QS_TAB, ...).
//
// A switch is present when the lookup gives a value, even an empty one. The process environment
// wins; failing that, the first launch argument of the form NAME=value (the program path
// included). environmentValue() keeps nothing: every call looks again. noRecordSwitch(), asked on
// every recorded fix, looks once for each source (the process's, then each SwitchOverride's).
// Tests replace the source with SwitchOverride.
//
// Besides the switches of the app's description, the screenshot harness has these:
//   QS_TOAST   a toast shows from the start and stays up: the value is a text key ("targetSet",
//              shown in the interface language) or else the text itself.
//   QS_IMPORT  a path: the trail screen takes that file as if picked, once, when it first shows
//              (the import review, or the toast of a file it cannot read).
//   QS_DIALOG  further values, each opened when its screen first shows: "importPicker" (the
//              import file picker, on the trail tab), "importMenu" (the trail tab's import menu),
//              "resetAlert" (settings' reset confirmation), "shareSheet" (the share sheet of the
//              share page, QS_PUSH=tripShare), "savePicker" (that sheet with its save dialog),
//              "renameTrip" (the rename dialog of the first trip), "tripMenu" (the trail screen's
//              latest trip menu) and "tripPageMenu" (the trip page's menu, QS_PUSH=tripDetail).
// Thread rule: main thread (the source is not synchronised).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

struct SwitchSource {
    /// Gives the environment entry of that name, or nothing when there is none.
    std::function<std::optional<QString>(const QString& name)> environment;
    /// The launch arguments, program path first.
    std::function<QStringList()> arguments;

    /// The real process environment and QCoreApplication::arguments().
    static SwitchSource process();
    /// A fixed environment and argument list.
    static SwitchSource fixed(const QList<std::pair<QString, QString>>& environment, const QStringList& arguments);
};

/// Replaces the source of every lookup until it goes out of scope.
class SwitchOverride {
public:
    explicit SwitchOverride(SwitchSource source);
    ~SwitchOverride();
    SwitchOverride(const SwitchOverride&) = delete;
    SwitchOverride& operator=(const SwitchOverride&) = delete;

private:
    SwitchSource m_previous;
};

std::optional<QString> environmentValue(const QString& name);

/// Whether QS_NORECORD is present: recording and its controls are off.
bool noRecordSwitch();
