#pragma once
// Every warning the process prints from before the app's first launch on: the window's own record
// (QmlWindow) starts only once the shell and its state are made, and a warning the state prints
// as it starts would pass unseen. install() puts a handler first in the chain; the window's
// recorder, installed later, passes each message on to it.
// Thread rule: messages may come from any thread (the save worker logs); take() on the GUI thread.
#include <QStringList>

namespace SoakWarnings {
/// Installs the handler once; later calls do nothing.
void install();
/// The warnings (and worse) printed since the last take(), oldest first; clears them.
QStringList take();
}  // namespace SoakWarnings
