#pragma once
// Keeps a second copy of the program from writing the data folder while one is at work on it.
//
// The owner holds two kernel locks (flock) for its whole life, both of which the kernel drops when
// the process ends in any way, so a copy that was killed never blocks the next launch:
//  - one on the data folder itself, which no stray file can break: every owner holds it, so two
//    owners are impossible wherever the file system locks folders (every local Linux one);
//  - one on the lock file "fellmark.lock" in the folder, which works on file systems that cannot
//    lock a folder and records what a later launch needs of the owner: its process id, the path of
//    its hand-over socket (publish()), and, once it has begun to quit, that it is quitting
//    (markQuitting()). One line each ("1234\n", "socket /run/user/1000/fellmark-….socket\n",
//    "quitting\n"); the file only grows, so a reader sees a prefix of it, never a mix.
// A later launch learns who holds the folder from the kernel's table of locks (/proc/locks), not
// from what a file says, and believes the lock file's record only when that same process holds
// the lock file too: a stray file (another user's, one left by an ended copy) names nobody.
// A lock file that cannot serve (a folder, a link, another user's file, anything but a regular
// file) is left alone with a log line and the launch goes on under the folder's lock. A lock file
// that nobody holds (left by a copy that ended, garbage in it or not) is taken over at once.
// On release the lock file is removed, before the locks go: a launch that opened it meanwhile
// finds it gone and opens afresh.
// Thread rule: none of its own (plain system calls); one object per folder and process.

#include <QString>
#include <optional>

class DataFolderLock {
public:
    enum class State {
        owned,      ///< this process is the one writer of the folder
        held,       ///< another live process holds it
        unguarded,  ///< nothing could be locked (logged): the launch goes on without a guard
    };

    /// The lock file's name inside the data folder.
    static constexpr char fileName[] = "fellmark.lock";

    /// Takes the locks of `folder` (made when missing) without waiting.
    static DataFolderLock acquire(const QString& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    /// Releases what it holds, removing its lock file.
    ~DataFolderLock();

    State state() const { return m_state; }
    /// When held: the owner's process id (the holder of the lock), when it can be known.
    std::optional<long> ownerPid() const { return m_ownerPid; }
    /// When held: the user the owner runs as, when it can be known.
    std::optional<unsigned> ownerUid() const { return m_ownerUid; }
    /// When held: the hand-over socket the owner's lock file records, if it records one.
    QString ownerSocket() const { return m_ownerSocket; }
    /// When held: whether the owner's lock file says it has begun to quit.
    bool ownerQuitting() const { return m_ownerQuitting; }

    /// When owned: records the path of this copy's hand-over socket in the lock file.
    void publish(const QString& socketPath);
    /// When owned: records in the lock file that this copy has begun to quit.
    void markQuitting();

private:
    DataFolderLock() = default;
    void release();
    void append(const QByteArray& line);

    State m_state = State::unguarded;
    std::optional<long> m_ownerPid;
    std::optional<unsigned> m_ownerUid;
    QString m_ownerSocket;
    bool m_ownerQuitting = false;
    int m_folderFd = -1;
    int m_fileFd = -1;
};
