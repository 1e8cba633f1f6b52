#pragma once
// For the leak check of a sanitizer's build at exit: keeps the OpenGL drivers Mesa loaded (and
// LLVM with them) mapped to the end. Mesa unloads its driver as the X connection closes, and the
// driver's globals, which hold what it and LLVM allocated, go with it; the check would then take
// all that for leaks, in stacks of a module it can no longer name. Elsewhere it does nothing.
// Thread rule: main thread, once the windows are drawn.

#ifdef __SANITIZE_ADDRESS__
#include <QByteArrayList>
#include <dlfcn.h>
#include <link.h>
#endif

inline void keepOpenGlDriversLoaded()
{
#ifdef __SANITIZE_ADDRESS__
    QByteArrayList drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (const QByteArray path(info->dlpi_name); path.contains("/dri/"))
                static_cast<QByteArrayList*>(found)->append(path);
            return 0;
        },
        &drivers);
    for (const QByteArray& path : drivers)
        dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
