#pragma once
// Where the share page puts the card it renders: "skerry-<id>-trip-card.png" in the private share
// folder under the cache location (mode 0700, the folder the GPX export uses). The same trip gets
// the same name each time, so a second save replaces the first.
//
// A stored trip id is any text, and "/" or "../" in it would leave the folder: an id of 1 to 64
// ASCII letters, digits, "-" or "_" is used as it is; any other id is written "x" followed by the
// first 32 hex digits of the SHA-256 of its UTF-8 bytes, so distinct ids keep distinct files.
// The PNG is encoded in memory and written with writeWholeFile: a failed encode or write leaves an
// earlier file of that name as it was.
// Thread rule: pure functions, except writeShareCard, which writes a file; GUI thread (QImage).

#include <QImage>
#include <QString>
#include <optional>

/// The id as it appears in the file name (see above).
QString shareCardIdComponent(const QString& tripId);

/// "skerry-" + the id component + "-trip-card.png".
QString shareCardFileName(const QString& tripId);

/// The card's PNG bytes; empty when the image is null or does not encode.
QByteArray encodeShareCardPng(const QImage& image);

/// Writes the PNG of `image` to the share folder (or `directory` when given) and returns its
/// path; nothing when the image is null, does not encode, or the file cannot be written.
std::optional<QString> writeShareCard(const QImage& image, const QString& tripId,
                                      const QString& directory = {});
