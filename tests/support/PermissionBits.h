#pragma once
// Tests of what happens where files cannot be read or written, also when they run as root.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root reads and renames whatever the permission bits say. While one of these lives, the calling
// thread (and threads it starts) gives up the capabilities that let it do so, so that the bits
// count as they do for a user. ok() is false where that is not possible.
class PermissionBitsCount {
public:
    PermissionBitsCount()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
        m_ok = m_dropped && !readable();
    }
    ~PermissionBitsCount()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool ok() const { return m_ok; }

private:
    // Whether a file of mode 0000 can still be opened.
    static bool readable()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path() + "/probe");
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0000);
        ::close(fd);
        const int again = ::open(path.constData(), O_RDONLY);
        if (again >= 0)
            ::close(again);
        return again >= 0;
    }

    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_ok = false;
};
