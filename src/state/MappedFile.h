#pragma once
// The bytes of one regular file, mapped read-only (or, where the file cannot be mapped, read into
// memory), for reading a stored document without first copying it into a fresh buffer.
//
// A mapped file can shrink or change under us when another process writes it in place. Touching a
// page past its new end would raise SIGBUS; instead, a process-wide handler replaces such a page of
// a live mapping with zeros and marks the mapping damaged, so the reader sees bytes that do not
// parse and intact() says what happened. intact() also compares the file's size and times with
// those at opening, so a change in place is noticed too. A fault outside our mappings goes on to
// the handler that was installed before ours (by default, the process ends as it would have).
//
// Thread rule: one instance belongs to one thread at a time; instances on different threads are
// independent. The fault handler is installed once, on the first mapping.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/stat.h>

class MappedFile {
public:
    enum class Status {
        missing,     ///< nothing at the path (no file, no link)
        unreadable,  ///< something is there that cannot be opened or read; reason() says why
        present,     ///< bytes() holds the file's contents
    };

    /// Opens and maps (or reads) the file at `path`. A symbolic link is followed; one that leads
    /// nowhere is unreadable, not missing: something the user put there must not be taken for
    /// a first launch.
    static MappedFile open(const QString& path);

    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    Status status() const { return m_status; }
    const QString& reason() const { return m_reason; }
    /// The contents; empty unless present. Valid while this object lives.
    QByteArrayView bytes() const;
    /// Whether the bytes come from a mapping (false: they were read, or there are none).
    bool isMapped() const { return m_map != nullptr; }

    /// Lets the pages of a mapping go from this process's memory, the mapping staying as it is:
    /// they come back from the system's file cache when read again. Nothing for bytes read whole.
    void releasePages() const;
    /// Puts bytes [begin, end) into `into` by reading the file, not the mapping, so that none of
    /// the mapping's pages come into memory for them (from the bytes read whole, where the file
    /// was not mapped); false when they cannot be read. Threads may call it at once.
    bool readRange(qsizetype begin, qsizetype end, QByteArray& into) const;

    /// False when a page of the mapping was lost to a shrinking file, or when the file's size or
    /// modification time differ from those at opening. Call after the bytes were used.
    bool intact() const;

private:
    void release();

    Status m_status = Status::missing;
    QString m_reason;
    int m_fd = -1;
    const char* m_map = nullptr;
    qsizetype m_size = 0;
    int m_slot = -1;  // index in the fault handler's table of live mappings
    QByteArray m_read;
    struct stat m_opened {};
};
