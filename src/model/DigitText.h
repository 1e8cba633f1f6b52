#pragma once
// Reading and writing the fixed-width decimal fields of texts such as ISO 8601 times, over UTF-8
// (char) or UTF-16 (char16_t) alike: a forward scanner of ASCII digits and literals, and a writer
// of zero-padded digits. Thread rule: plain values and functions.

#include <cstddef>

template <typename Ch>
class DigitScanner {
public:
    DigitScanner(const Ch* text, std::size_t size) : m_text(text), m_size(size) {}

    bool atEnd() const { return m_pos == m_size; }
    std::size_t position() const { return m_pos; }

    /// Reads exactly `width` ASCII digits as a number; nothing is consumed when they aren't there.
    template <typename Int>
    bool digits(int width, Int& value)
    {
        if (m_size - m_pos < std::size_t(width))
            return false;
        Int read = 0;
        for (int i = 0; i < width; ++i) {
            const unsigned d = unsigned(m_text[m_pos + std::size_t(i)]) - unsigned('0');
            if (d > 9)
                return false;
            read = Int(read * 10 + Int(d));
        }
        value = read;
        m_pos += std::size_t(width);
        return true;
    }
    bool literal(char c)
    {
        if (m_pos < m_size && m_text[m_pos] == Ch(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }

private:
    const Ch* m_text;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

/// Writes `value` as `width` digits, zero-padded on the left (its lowest digits if it is longer).
template <typename Ch>
void putDigits(Ch* out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = Ch('0' + value % 10);
        value /= 10;
    }
}
