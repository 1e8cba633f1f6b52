#pragma once
// The typed reference elevation: the dialog's text to metres.
//
// Every "," is removed first, thousands separators and decimal commas alike ("1,842" is 1842,
// "12,5" is 125). The rest must be one number as a whole in the C locale: an optional sign, digits
// with an optional "." fraction, an optional exponent. Blanks around it, any other character (a
// "−" U+2212 minus, full-width digits, hexadecimal), an empty text, or a value that is not finite
// or too large for a double give nothing; one too small for a double reads as 0. The number is in feet when the units are imperial
// (1 ft = 1 / 3.28084 m), else in metres. The allowed range is the sensors' to judge, not this.
// Thread rule: pure.

#include "model/Vocabularies.h"

#include <QStringView>
#include <optional>

struct ReferenceInput {
    /// The number the text holds, in the unit it was typed in.
    static std::optional<double> number(QStringView text);
    /// The text as metres.
    static std::optional<double> metres(QStringView text, QSUnits units);
};
