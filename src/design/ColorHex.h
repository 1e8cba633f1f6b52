#pragma once
// Colour texts of the form "#1E3A2F" turned into colours.
//
// Characters that are neither letters, marks nor digits are trimmed from both ends (so "#", blanks
// and a trailing ";" go; letters of any script stay). Exactly six characters must remain; they
// are read as an unsigned hexadecimal number (an optional 0x prefix, up to the first character
// that is not a hexadecimal digit; no digit at all reads 0). Any other length gives opaque black.
// The result is always an opaque sRGB colour; this never fails.
//
// Thread rule: pure.

#include <QColor>
#include <QStringView>

QColor colorFromHex(QStringView text);
