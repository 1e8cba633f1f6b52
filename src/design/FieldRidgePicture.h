#pragma once
// The ridge picture (resource FieldRidgeDawn): the photo of the onboarding pages, of a sample
// trip's cover and of the sample trip's share card. It is rendered from its vector source at the
// exact pixel size asked for, scaled to fill (aspect kept, centred) and cropped to that size, and
// kept per size, since the card and the cover repaint it with every change of a switch.
// Thread rule: any thread (the cache is behind a lock).

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

/// The picture at `pixels`; null for an empty size or when the resource is missing.
QImage fieldRidgePicture(QSize pixels);

/// Draws the picture filling `rect` (in the painter's coordinates) at the painter's device
/// resolution; the caller clips.
void paintFieldRidgePicture(QPainter& painter, const QRectF& rect);
