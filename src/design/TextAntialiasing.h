#pragma once
// Grey antialiasing for all text the scene graph draws, in every theme and under every renderer.
//
// Qt Quick's OpenGL path draws text from distance fields and picks their material once per process,
// from the scene graph's own setting alone: sub-pixel on desktop OpenGL (coloured fringes, blue
// beside red strokes in the red theme), grey on OpenGL ES. A font's style strategy and hinting
// are not consulted there, and the native render type would change the text's metrics. The
// software renderer already draws grey. So the setting (QSG_DISTANCEFIELD_ANTIALIASING) is made
// grey, unless the environment chose one.
//
// Call before the first QQuickWindow exists: the scene graph reads the setting when it starts.
// Thread rule: main thread, before any other thread reads the environment.

void chooseGreyTextAntialiasing();
