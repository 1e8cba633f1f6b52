#pragma once
// The screenshot hook of the app itself, for the screenshot harness and its tests.
//
// When the environment variable FELLMARK_SCREENSHOT names a PNG path, the app renders as usual
// (the offscreen platform serves), waits for its first frame and then for the window to be still:
// no new frame for a short while, so that opening transitions have ended, and no toast up that the
// app takes away by itself (one asked for by QS_TOAST stays); at most a few seconds, after which it
// says on stderr what still moved. The caret does not blink. It then grabs the window (on a real
// window, a read-back of what the renderer draws) into that PNG and quits: exit code 0, or non-zero
// when no frame came or the file could not be written. So two renders of one state are equal. When FELLMARK_SCREENSHOT_ITEMS names a path too, the visible items that
// have an objectName or a text are written there as JSON:
//   {"width": w, "height": h, "devicePixelRatio": r, "renderer": "Software" | "OpenGL" | ...,
//    "items": [{"objectName", "type", "text", "x", "y", "width", "height"}]}
// in scene coordinates (logical pixels), in paint order. Warnings go to stderr as always.
// For start-up timing, FELLMARK_FIRST_FRAME (any value) makes the app write the line
// "first-frame <ms> <KiB>" to stdout as soon as its first frame is on screen; <ms> is the time
// since the program was loaded (its static data set up), in milliseconds, <KiB> the peak resident
// memory so far. Once the work the launch leaves for after that frame is done too (`launchDone`
// says so: the stored trips are read), it writes "launched <ms> <KiB>", the whole launch's peak,
// and quits.
// Without either variable nothing is installed.
// Thread rule: GUI thread.

#include <QString>
#include <functional>

class QQuickWindow;

/// Installs the hook on `window` when the environment asks for a screenshot or the first frame.
/// Returns whether it did.
bool installScreenshotHook(QQuickWindow* window, std::function<bool()> launchDone = {});

/// The graphics API `window` draws with: "Software", "OpenGL", ...
QString graphicsApiName(const QQuickWindow* window);

/// Writes the visible named or texted items of `window` as JSON to `path`.
bool writeVisibleItems(QQuickWindow* window, const QString& path);
