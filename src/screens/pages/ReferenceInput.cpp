#include "screens/pages/ReferenceInput.h"

#include "model/Formatters.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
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
    if (end != digits.data() + digits.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // A whole number past a double's range: strtod's value, infinite when too large (refused
        // below), zero when too small ("1e-400" reads as 0, never -0).
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        value = strtod_l(std::string(digits).c_str(), nullptr, cLocale) + 0.0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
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
