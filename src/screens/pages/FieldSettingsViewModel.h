#pragma once
// The settings page (FieldSettingsView.qml): six preference rows of segmented choices, the
// demo-readings switch, the reset with its confirmation, four links and a closing note.
//
// Every value shown is read from the document's prefs and every change goes through the parts: a segment
// tap, also on the chosen segment, assigns a copy of prefs in which only that row's field changed
// (one notification, one save); the theme row alone then shows "Preference saved.". The page
// keeps one value of its own, whether the reset confirmation is open.
//
// Options are addressed by their index in the row (the segments' values); an index outside a
// row's options writes nothing, so the page can never store a value the row does not offer (the
// theme row offers no "red"). Texts follow the interface language, the two language names and the
// coordinate and pressure formats are the same in both.
//
// Thread rule: main thread, like the state.

#include "model/K.h"
#include "model/QSPreferences.h"
#include "state/DocumentState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

// ---- the rows as pure functions of the preferences ---------------------------------------------

/// The preference rows in page order: three in the appearance card, three in the units card.
enum class SettingsRow {
    theme,
    language,
    north,
    units,
    coords,
    pressure
};
inline constexpr std::array<SettingsRow, 6> settingsRows{SettingsRow::theme, SettingsRow::language,
                                                         SettingsRow::north, SettingsRow::units,
                                                         SettingsRow::coords, SettingsRow::pressure};
/// How many rows the appearance card holds (the rest are in the units card).
inline constexpr int appearanceRowCount = 3;

/// The row's name, which is its field's name in the preferences: "theme", "language", ...
QString settingsRowName(SettingsRow row);
K settingsRowLabelKey(SettingsRow row);
/// The option labels in order, in `lang`.
QStringList settingsOptionLabels(SettingsRow row, Lang lang);
int settingsOptionCount(SettingsRow row);
/// The index of the option the row shows: the stored value, except that a stored red theme shows
/// as dark.
int shownSettingsOption(SettingsRow row, const QSPreferences& prefs);
/// `prefs` with only the row's field set to option `option`; nothing when there is no such option.
std::optional<QSPreferences> withSettingsOption(QSPreferences prefs, SettingsRow row, int option);
/// What opening the page stores: dark in place of a stored red theme; nothing for any other theme.
std::optional<QSPreferences> leavingRedTheme(const QSPreferences& prefs);

/// Whether a text-size factor (FELLMARK_TEXT_SCALE, 1 = standard) is an accessibility size: body
/// text of 17 px grows to at least 28 px. At those sizes each row stacks its label above a
/// full-width control.
bool isAccessibilitySize(double textScale);

// ---- the page model ----------------------------------------------------------------------------

// property name, text key
#define FIELD_SETTINGS_TEXTS(X)                    \
    X(title, settingsTitle)                        \
    X(back, back)                                  \
    X(appearanceTitle, appearanceTitle)            \
    X(unitsTitle, unitsTitle)                      \
    X(dataTitle, fieldDataTitle)                   \
    X(sampleDataTitle, fieldSampleDataTitle)       \
    X(sampleDataHelp, fieldSampleDataHelp)         \
    X(resetTitle, resetPreview)                    \
    X(resetHelp, resetPreviewHelp)                 \
    X(reset, reset)                                \
    X(confirmTitle, resetConfirmTitle)             \
    X(confirmDescription, resetConfirmDescription) \
    X(confirmAction, resetConfirmLabel)            \
    X(cancel, cancel)                              \
    X(note, fieldSettingsNote)

class FieldSettingsViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: shell.
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)
    /// [{name, label, options: [{value, label}]}] for the six rows in page order; `value` is the
    /// option's index, the value choose() takes.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY textsChanged)
    /// The index of the option each row shows, in row order.
    Q_PROPERTY(QVariantList shownOptions READ shownOptions NOTIFY valuesChanged)
    Q_PROPERTY(bool sampleDataOn READ sampleDataOn NOTIFY valuesChanged)
    /// The four links: [{icon, title}] (about, user guide, privacy, terms).
    Q_PROPERTY(QVariantList links READ links NOTIFY textsChanged)
    Q_PROPERTY(bool confirmingReset READ confirmingReset NOTIFY confirmingResetChanged)
    Q_PROPERTY(bool accessibilitySize READ accessibilitySize CONSTANT)

public:
    using ScreenModel::setShell;
    explicit FieldSettingsViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(FIELD_SETTINGS_TEXTS)

    QVariantList rows() const;
    QVariantList shownOptions() const;
    bool sampleDataOn() const;
    QVariantList links() const;
    bool confirmingReset() const { return m_confirmingReset; }
    bool accessibilitySize() const { return m_accessibilitySize; }

    /// A segment tap: the write rule. Returns whether anything was written.
    Q_INVOKABLE bool choose(int row, int option);
    /// The switch itself, with its new value.
    Q_INVOKABLE void setSampleData(bool on);
    /// A tap on the switch's title or help: the opposite of what the switch shows.
    Q_INVOKABLE void toggleSampleData();

    /// "Reset": opens the confirmation.
    Q_INVOKABLE void askReset();
    /// The confirmation's destructive button: resets everything; the page stays.
    Q_INVOKABLE void confirmReset();
    Q_INVOKABLE void cancelReset();
    /// Escape or Alt+Left: closes the confirmation when it is open and says whether it did.
    Q_INVOKABLE bool dismissOverlay();

    /// Link i of `links`: the about dialog over the page, or the help, privacy or terms page on
    /// the current tab. Other indices do nothing.
    Q_INVOKABLE void openLink(int index);
    /// Each time the page comes on screen: a stored red theme becomes dark, with no toast.
    Q_INVOKABLE void leaveRedTheme();

signals:
    void valuesChanged();
    void confirmingResetChanged();

protected:
    void partsAttached(const StateParts& state) override;

private:
    void setConfirmingReset(bool on);

    bool m_confirmingReset = false;
    bool m_accessibilitySize;
};
