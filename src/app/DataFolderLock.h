#pragma once
// Keeps a second copy of the program from writing the data folder while one is at work on it.
//
// The owner holds two kernel locks (flock) for its whole life, both of which the kernel drops when
// the process ends in any way, so a copy that was killed never blocks the next launch:
//  - one on the data folder itself, which no stray file can break: every owner holds it, so two
//    owners are impossible wherever the file system locks folders (every local Linux one);
//  - one on the lock file "fellmark.lock" in the folder, which also holds the owner's process id
//    for the log and works on file systems that cannot lock a folder.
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
    /// When held: the owner's process id as its lock file says, when it says one.
    std::optional<long> ownerPid() const { return m_ownerPid; }

private:
    DataFolderLock() = default;
    void release();

    State m_state = State::unguarded;
    std::optional<long> m_ownerPid;
    int m_folderFd = -1;
    int m_fileFd = -1;
};
