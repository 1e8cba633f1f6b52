#include "screens/pages/ReferenceInput.h"

#include "model/Formatters.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<double> ReferenceInput::number(QStringView text)
{
    std::string ascii;
    ascii.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        if (c != u',')
            ascii.push_back(char(c.unicode()));
    }
    // from_chars takes no "+"; strtod takes one sign, so "+-5" stays wrong.
    std::string_view digits(ascii);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return std::nullopt;
    }
    if (digits.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReferenceInput::metres(QStringView text, QSUnits units)
{
    const std::optional<double> typed = number(text);
    if (!typed)
        return std::nullopt;
    return units == QSUnits::imperial ? *typed / feetPerMetre : *typed;
}
