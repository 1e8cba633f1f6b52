#pragma once
// The pieces of the trail screen's GPX import that need no window: the lines of the review's
// summary, and what a file chosen in the picker leads to (the bundle to review, or the toast).
//
// A picked file is read only when it is a local regular file: a URL of another scheme, a
// directory, a device or a FIFO is refused as invalid without being opened. The reader checks
// the size before reading, so an over-size file is refused unread, and after, so a file that
// changed while it was read is refused too.
// Thread rule: pure functions; any thread (the screen reads a picked file on a pool thread).

#include "model/K.h"
#include "model/TextTable.h"
#include "services/GPXImport.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <optional>
#include <variant>

namespace FieldImportFlow {

/// The review's summary in the given language: the non-zero counts (tracks, routes, segments,
/// points, places, as plain digits), then elevation and time, which are always there.
QStringList summaryLines(const GPXImportSummary& summary, Lang lang);

/// The local path a picked URL names ("file:" or a bare absolute path), or nothing.
std::optional<QString> localPath(const QUrl& url);

/// What the screen does with a parse outcome: review the bundle, or show the toast.
struct Result {
    std::optional<GPXImportBundle> bundle;
    std::optional<K> toast;
};
Result resultOf(std::variant<GPXImportBundle, GPXImportError> outcome);

/// Reads and parses the picked file (see the header's rule on what is read); invalid as well when
/// the file changed while it was read, or once `stop` is set.
Result readPicked(const QUrl& url, const std::atomic<bool>* stop = nullptr);

}  // namespace FieldImportFlow
