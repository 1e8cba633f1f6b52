#pragma once
// Grey antialiasing for the text the scene graph draws, in every theme, so that OpenGL draws text
// the way the software renderer does.
//
// Qt Quick's OpenGL path draws text from distance fields and picks their material once per process,
// from the scene graph's own setting alone: sub-pixel on desktop OpenGL (coloured fringes, blue
// beside red strokes in the red theme), grey on OpenGL ES. A font's style strategy and hinting
// are not consulted there, and the native render type would change the text's metrics. The
// software renderer paints text with the font engine, grey off screen. So the scene graph's
// setting (QSG_DISTANCEFIELD_ANTIALIASING) is made grey, unless the environment chose one.
//
// Call before the first QQuickWindow exists: the scene graph reads the setting when it starts.
// Thread rule: main thread, before any other thread reads the environment.

void chooseGreyTextAntialiasing();
