#pragma once
// The bilingual text table and its lookup. Every sentence and label on screen comes from here:
// tr() picks the text of the interface language (QSPreferences.language, never the system locale)
// and fills in its placeholders.
//
//   tr(Lang::en, K::durationHours, {{"hours", "2"}, {"minutes", "5"}})   -> "2 h 5 min"
//   tr(Lang::en, K::savedPlace)                                         -> "{count} places saved."
//
// Placeholders are names of ASCII letters in braces ("{count}"), case-sensitive. They are filled in
// one pass from left to right: text that an argument inserts is never scanned again, so a name that
// contains "{count}" is shown as typed, whatever other arguments there are. A placeholder that no
// argument names stays as written; an argument that names no placeholder changes nothing. Callers
// format numbers, distances and times first (Formatters.h) and pass the finished texts.
//
// The table is built once, on first use, into a direct lookup indexed by the key (one probe per
// lookup); its texts wrap static data, so a lookup without arguments allocates nothing.
//
// Inside a QObject subclass the member QObject::tr hides this function: call it as ::tr(...).
// Thread rule: safe from any thread; the one-time build is guarded, afterwards it is read-only.

#include "model/K.h"
#include "model/LS.h"
#include "model/Vocabularies.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <span>

/// Placeholder name (without braces) to replacement text.
using TrArgs = QHash<QString, QString>;

/// The text of `key` in `lang` with its placeholders filled from `args`. A key without a row (which
/// the complete table never has) gives its raw value, unreplaced.
QString tr(Lang lang, K key, const TrArgs& args = {});
/// One placeholder's name and text, for the lookups below that build no argument map.
struct TrArg {
    QStringView name;
    const QString& value;
};
/// The same with a few placeholders (numbered names of long lists, the parts of a duration shown
/// on every fix), without building an argument map; the first argument of a name counts.
QString tr(Lang lang, K key, std::span<const TrArg> args);
QString tr(Lang lang, K key, QStringView name, const QString& value);

/// The row of `key`; both texts are empty for a key without a row.
const LS& textPair(K key);

/// Whether `key` has a row in the table.
bool hasText(K key);

/// Fills the placeholders of `text` from `args` in one left-to-right pass (see above).
QString fillPlaceholders(const QString& text, const TrArgs& args);
