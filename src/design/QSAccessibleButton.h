#pragma once
// What assistive technology is told of the app's buttons (every Qt Quick Templates button: push
// buttons, switches, radio buttons, tabs, menu items). Qt Quick 6.4 takes an item's state from its
// Accessible attached properties only, which have no "disabled": a greyed button that Tab skips
// was exposed enabled and sensitive. The interface installed here reads each button as Qt's own
// does (role, name, description, the attached states, visibility, focus, its place in the tree,
// its actions) and adds the disabled state from the item's `enabled`, telling the bridge when it
// changes.
// Thread rule: GUI thread.

/// Installs the interface for buttons, once per process, before the first window is made (it is
/// asked before Qt Quick's own, which is installed as Qt Quick loads).
void installAccessibleButtons();
