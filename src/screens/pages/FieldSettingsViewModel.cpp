/*
 * Maps each settings row to its options, its label and its field in the preferences, and carries
 * the page's taps into the document and the shell. Free functions do the mapping without touching
 * any state; the view model adds the attached parts, the signals and the reset confirmation. A tap
 * goes through choose(), which builds a changed copy of the preferences and stores it; the
 * document's prefsChanged then comes back as valuesChanged, and QML reads the shown options again.
 * Before the parts are attached, reads fall back to defaults and writes do nothing.
 */
#include "screens/pages/FieldSettingsViewModel.h"

#include "design/QSType.h"

#include "design/QSTextStyle.h"
#include "state/DocumentState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"
#include "state/QSDialog.h"
#include "state/Route.h"

#include <cmath>
#include <span>

namespace {

/// One option of a row: its label key, or a fixed label that is the same in both languages.
struct Option {
    // When key is set, fixed is ignored; when key is empty, fixed is read, so an option must have
    // one of the two.
    std::optional<K> key;
    const char16_t* fixed = nullptr;
};

// Position is the contract in these six tables: an option's index is converted directly to and
// from the enum case at the same place. Reordering a table without its enum would store a
// different value from the one the label names.
constexpr std::array<Option, 3> themeOptions{{{K::themeSystem}, {K::themeLight}, {K::themeDark}}};
constexpr std::array<Option, 2> languageOptions{{{std::nullopt, u"中文"}, {std::nullopt, u"English"}}};
constexpr std::array<Option, 2> northOptions{{{K::northTrueShort}, {K::northMagneticShort}}};
constexpr std::array<Option, 2> unitsOptions{{{K::unitsMetricShort}, {K::unitsImperialShort}}};
constexpr std::array<Option, 3> coordsOptions{{{std::nullopt, u"DD"}, {std::nullopt, u"DDM"}, {std::nullopt, u"DMS"}}};
constexpr std::array<Option, 3> pressureOptions{{{std::nullopt, u"hPa"}, {std::nullopt, u"inHg"}, {std::nullopt, u"mmHg"}}};

std::span<const Option> optionsOf(SettingsRow row)
{
    switch (row) {
    case SettingsRow::theme: return themeOptions;
    case SettingsRow::language: return languageOptions;
    case SettingsRow::north: return northOptions;
    case SettingsRow::units: return unitsOptions;
    case SettingsRow::coords: return coordsOptions;
    case SettingsRow::pressure: return pressureOptions;
    }
    // Reached only by a value outside the enum. The empty span gives an option count of 0, so
    // withSettingsOption() refuses any index for such a row.
    return {};
}

/// The option index of an enum value: the options list the cases in declaration order.
template <typename E> int indexOf(E value) { return int(value); }

/// The case at an option index; the caller has checked the index against the row's options.
template <typename E> E caseAt(int option) { return allCases<E>()[std::size_t(option)]; }

struct Link {
    const char* icon;
    K title;
};
// The order is tied to the switch in openLink(), which receives only the index. Moving an entry
// means moving its case too, or a title would open the wrong page.
constexpr std::array<Link, 4> linkTable{{
    {"info.circle", K::aboutPreviewLink},
    {"questionmark.circle", K::usingPreview},
    {"hand.raised", K::privacy},
    {"doc.text", K::terms},
}};

std::optional<SettingsRow> rowAt(int index)
{
    // The index comes from QML, so it is checked while still signed; converted first, -1 would
    // become a huge std::size_t.
    if (index < 0 || index >= int(settingsRows.size()))
        return std::nullopt;
    return settingsRows[std::size_t(index)];
}

}  // namespace

QString settingsRowName(SettingsRow row)
{
    switch (row) {
    case SettingsRow::theme: return QStringLiteral("theme");
    case SettingsRow::language: return QStringLiteral("language");
    case SettingsRow::north: return QStringLiteral("north");
    case SettingsRow::units: return QStringLiteral("units");
    case SettingsRow::coords: return QStringLiteral("coords");
    case SettingsRow::pressure: return QStringLiteral("pressure");
    }
    return {};
}

K settingsRowLabelKey(SettingsRow row)
{
    switch (row) {
    case SettingsRow::theme: return K::colorTheme;
    case SettingsRow::language: return K::languageLabel;
    case SettingsRow::north: return K::northReference;
    case SettingsRow::units: return K::distanceElevation;
    case SettingsRow::coords: return K::coordinates;
    case SettingsRow::pressure: return K::pressure;
    }
    return K::colorTheme;
}

QStringList settingsOptionLabels(SettingsRow row, Lang lang)
{
    QStringList labels;
    for (const Option& o : optionsOf(row))
        labels << (o.key ? ::tr(lang, *o.key) : QString::fromUtf16(o.fixed));
    return labels;
}

int settingsOptionCount(SettingsRow row) { return int(optionsOf(row).size()); }

int shownSettingsOption(SettingsRow row, const QSPreferences& prefs)
{
    switch (row) {
    // Red has no segment of its own, so it borrows the index of dark, the third option. This
    // changes only what is shown; the stored theme stays red until leaveRedTheme() or a tap
    // replaces it.
    case SettingsRow::theme: return indexOf(prefs.theme == QSTheme::red ? QSTheme::dark : prefs.theme);
    case SettingsRow::language: return indexOf(prefs.language);
    case SettingsRow::north: return indexOf(prefs.north);
    case SettingsRow::units: return indexOf(prefs.units);
    case SettingsRow::coords: return indexOf(prefs.coords);
    case SettingsRow::pressure: return indexOf(prefs.pressure);
    }
    return -1;
}

std::optional<QSPreferences> withSettingsOption(QSPreferences prefs, SettingsRow row, int option)
{
    // The bound is the number of options offered, not the number of enum cases. The theme row
    // offers three, so index 3 is refused although QSTheme also has red.
    if (option < 0 || option >= settingsOptionCount(row))
        return std::nullopt;
    switch (row) {
    case SettingsRow::theme: prefs.theme = caseAt<QSTheme>(option); break;
    case SettingsRow::language: prefs.language = caseAt<Lang>(option); break;
    case SettingsRow::north: prefs.north = caseAt<QSNorth>(option); break;
    case SettingsRow::units: prefs.units = caseAt<QSUnits>(option); break;
    case SettingsRow::coords: prefs.coords = caseAt<QSCoords>(option); break;
    case SettingsRow::pressure: prefs.pressure = caseAt<QSPressure>(option); break;
    }
    // prefs came in by value, so the caller's preferences are untouched and the fields of the
    // other rows are carried over as they were.
    return prefs;
}

std::optional<QSPreferences> leavingRedTheme(const QSPreferences& prefs)
{
    if (prefs.theme != QSTheme::red)
        return std::nullopt;
    QSPreferences changed = prefs;
    changed.theme = QSTheme::dark;
    return changed;
}

bool isAccessibilitySize(double textScale) { return QSType::isAccessibilityTextScale(textScale); }

FieldSettingsViewModel::FieldSettingsViewModel(QObject* parent)
    : ScreenModel(parent), m_accessibilitySize(isAccessibilitySize(textScaleFactor()))
{
    // QML may read the values before the state is attached (bindings run in no set order): they
    // are read again once it is, so the switch shows the stored value from the first frame.
    connect(this, &ScreenModel::attachmentChanged, this, &FieldSettingsViewModel::valuesChanged);
}

void FieldSettingsViewModel::partsAttached(const StateParts& state)
{
    // This also covers the page's own writes, which is why choose() and setSampleData() do not
    // emit valuesChanged themselves.
    connectState(&state.document(), &DocumentState::prefsChanged, &FieldSettingsViewModel::valuesChanged);
    // With this test dialog named in the shell, the page opens with the confirmation showing,
    // through the same path as the reset button.
    if (state.shell().testDialog() == u"resetAlert")
        askReset();
}

QVariantList FieldSettingsViewModel::rows() const
{
    QVariantList out;
    for (SettingsRow row : settingsRows) {
        QVariantList options;
        const QStringList labels = settingsOptionLabels(row, language());
        for (int i = 0; i < labels.size(); ++i)
            options << QVariantMap{{"value", i}, {"label", labels[i]}};
        out << QVariantMap{{"name", settingsRowName(row)}, {"label", text(settingsRowLabelKey(row))}, {"options", options}};
    }
    return out;
}

QVariantList FieldSettingsViewModel::shownOptions() const
{
    // QML may ask before the parts are attached; the defaults still give it one index per row.
    const QSPreferences prefs = parts() ? parts()->document().prefs() : QSPreferences::defaults();
    QVariantList out;
    for (SettingsRow row : settingsRows)
        out << shownSettingsOption(row, prefs);
    return out;
}

bool FieldSettingsViewModel::sampleDataOn() const
{
    // The stored flag is optional, and an unset one counts as off, so the first toggle from an
    // unset flag turns sample data on.
    return parts() && parts()->document().prefs().showSampleData.value_or(false);
}

QVariantList FieldSettingsViewModel::links() const
{
    QVariantList out;
    for (const Link& link : linkTable)
        out << QVariantMap{{"icon", QString::fromLatin1(link.icon)}, {"title", text(link.title)}};
    return out;
}

bool FieldSettingsViewModel::choose(int rowIndex, int option)
{
    const StateParts* state = parts();
    const auto row = rowAt(rowIndex);
    if (!state || !row)
        return false;
    // For example, choose(1, 1) sets the language to the second Lang case, while choose(1, 2) gets
    // nothing back because the row has two options, and returns false before any write.
    const auto prefs = withSettingsOption(state->document().prefs(), *row, option);
    if (!prefs)
        return false;
    state->document().setPrefs(*prefs);
    if (*row == SettingsRow::theme)
        state->shell().showToast(text(K::savedPref));
    return true;
}

void FieldSettingsViewModel::setSampleData(bool on)
{
    if (const StateParts* state = parts())
        state->document().setShowSampleData(on);
}

void FieldSettingsViewModel::toggleSampleData() { setSampleData(!sampleDataOn()); }

void FieldSettingsViewModel::setConfirmingReset(bool on)
{
    // The signal marks real changes only, so asking twice or cancelling a closed confirmation
    // emits nothing.
    if (m_confirmingReset == on)
        return;
    m_confirmingReset = on;
    emit confirmingResetChanged();
}

void FieldSettingsViewModel::askReset() { setConfirmingReset(true); }

void FieldSettingsViewModel::confirmReset()
{
    // Only an open confirmation resets: a second tap while it fades out does nothing.
    if (!m_confirmingReset)
        return;
    // Closing comes before the reset, so a further call made while resetPreview() is still running
    // stops at the check above. Without attached parts the confirmation still closes and nothing
    // is reset.
    setConfirmingReset(false);
    if (const StateParts* state = parts())
        state->document().resetPreview();
}

void FieldSettingsViewModel::cancelReset() { setConfirmingReset(false); }

bool FieldSettingsViewModel::dismissOverlay()
{
    // False tells the caller that there was nothing to close, so the key press has not been used
    // up here.
    if (!m_confirmingReset)
        return false;
    setConfirmingReset(false);
    return true;
}

void FieldSettingsViewModel::openLink(int index)
{
    const StateParts* state = parts();
    if (!state)
        return;
    switch (index) {
    case 0: state->shell().setDialog(QSDialog::aboutPreview()); break;
    case 1: state->shell().pushRoute(Route::help()); break;
    case 2: state->shell().pushRoute(Route::privacy()); break;
    case 3: state->shell().pushRoute(Route::terms()); break;
    default: break;
    }
}

void FieldSettingsViewModel::leaveRedTheme()
{
    if (const StateParts* state = parts())
        if (const auto prefs = leavingRedTheme(state->document().prefs()))
            state->document().setPrefs(*prefs);
}
