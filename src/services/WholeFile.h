#pragma once
// Writing a file whole, and trusting the write only once it is on disk. Every file the app writes
// (the stored document and the flag, a copy kept aside, GPX exports, share cards, saved copies)
// goes through writeWholeFile().
//
// The bytes go to a temporary file of our own beside the target (".<name>.<6 letters or
// digits>.tmp", created exclusively), every write is checked, the file is synced and its size
// compared with what was meant, and only then is it renamed over the target and the folder
// synced. So the path holds either what it held before or all of the new bytes, and a failure at
// any step is reported with its cause (the system's error text). QSaveFile is not used: in Qt 6.4
// its commit() reports success when the flush of a small buffered write failed (a full disk
// left a short or empty file behind a true result).
//
// A target that is a symbolic link is written through: the file it leads to is replaced. A new
// file gets the usual mode (0666 less the umask), a replaced one keeps its mode, unless a mode is
// given.
// Thread rule: none (plain functions; the same path written from two threads at once is the
// caller's to prevent). The fault hook is for tests: set it while no write runs.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace WholeFile {

/// The steps of a write, in order. `close` is where a file system that defers its errors (a
/// network one) reports them.
enum class Step {
    open,
    write,
    sync,
    close,
    rename,
    syncFolder
};

/// For tests: called before every step with the path being written (the target after links);
/// a non-zero answer fails that step with that errno value. Null (the default) injects nothing.
using FaultHook = int (*)(Step step, const QString& target);
void setFaultHook(FaultHook hook);

/// The regular expression (no anchors) of the temporary files written for a target whose file
/// name matches `namePattern` (itself a regular expression).
QString temporaryNamePattern(const QString& namePattern);

/// The longest start of `name` whose UTF-8 form takes at most `bytes` bytes, cut between code
/// points (file systems limit names in bytes).
QString leadingBytes(QStringView name, qsizetype bytes);

}  // namespace WholeFile

struct WholeFileWrite {
    /// Empty when the file was written; otherwise which step failed, on what, and why.
    QString error;
    /// Whether the target now holds the new bytes. Only a failed sync of the folder after the
    /// rename reports an error with the new bytes in place (they are, but their name may not
    /// survive a power cut).
    bool replaced = false;

    explicit operator bool() const { return error.isEmpty(); }
};

/// Writes `bytes` as the whole content of `path` (see above); `mode` (POSIX permission bits, such
/// as 0600) when given. On failure the file at `path` is as it was, except as `replaced` says.
WholeFileWrite writeWholeFile(const QString& path, QByteArrayView bytes, std::optional<unsigned> mode = std::nullopt);
