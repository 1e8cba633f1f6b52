#include "model/TextTable.h"

#include "model/TextTableData.h"

#include <array>

namespace {

struct Lookup {
    std::array<LS, keyCount> pairs;
    std::array<bool, keyCount> present{};
};

const Lookup& lookup()
{
    // A function-local static: concurrent first calls wait for the one build.
    static const Lookup table = [] {
        Lookup t;
        for (const TextTableRow& row : textTableRows()) {
            const auto i = std::size_t(row.key);
            if (i >= keyCount)
                continue;
            // fromRawData wraps the literal without copying it; the literals live for the whole
            // process, so the wrapped texts never dangle.
            t.pairs[i] = LS{QString::fromRawData(reinterpret_cast<const QChar*>(row.zh.data()),
                                                 qsizetype(row.zh.size())),
                            QString::fromRawData(reinterpret_cast<const QChar*>(row.en.data()),
                                                 qsizetype(row.en.size()))};
            t.present[i] = true;
        }
        return t;
    }();
    return table;
}

bool isPlaceholderLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

const QString* findArgument(const TrArgs& args, QStringView name)
{
    // Argument maps hold a handful of entries; comparing views avoids building a key per probe.
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        if (it.key() == name)
            return &it.value();
    return nullptr;
}

}  // namespace

const LS& textPair(K key)
{
    static const LS none;
    const auto i = std::size_t(key);
    return i < keyCount ? lookup().pairs[i] : none;
}

bool hasText(K key)
{
    const auto i = std::size_t(key);
    return i < keyCount && lookup().present[i];
}

namespace {

// The one pass of both fill functions; `valueOf` gives the text of a placeholder name, or null.
template <typename ValueOf> QString fillWith(const QString& text, ValueOf valueOf)
{
    if (!text.contains(u'{'))
        return text;

    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    QString out;
    out.reserve(size + 16);
    qsizetype copied = 0;  // text[copied, i) has not been appended yet
    qsizetype i = 0;
    while (i < size) {
        if (begin[i] != u'{') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && isPlaceholderLetter(begin[end]))
            ++end;
        if (end == i + 1 || end >= size || begin[end] != u'}') {
            // Not a placeholder: keep the brace and look on from the next character, so "{{n}"
            // still fills "{n}".
            ++i;
            continue;
        }
        if (const QString* value = valueOf(QStringView(begin + i + 1, end - i - 1))) {
            out.append(QStringView(begin + copied, i - copied));
            out.append(*value);
            copied = end + 1;
        }
        i = end + 1;
    }
    if (copied == 0)
        return text;
    out.append(QStringView(begin + copied, size - copied));
    return out;
}

}  // namespace

QString fillPlaceholders(const QString& text, const TrArgs& args)
{
    if (args.isEmpty())
        return text;
    return fillWith(text, [&](QStringView name) { return findArgument(args, name); });
}

QString tr(Lang lang, K key, std::span<const TrArg> args)
{
    if (!hasText(key))
        return rawValue(key);
    return fillWith(lookup().pairs[std::size_t(key)].text(lang), [&](QStringView found) -> const QString* {
        for (const TrArg& arg : args)
            if (arg.name == found)
                return &arg.value;
        return nullptr;
    });
}

QString tr(Lang lang, K key, QStringView name, const QString& value)
{
    const TrArg arg{name, value};
    return tr(lang, key, std::span(&arg, 1));
}

QString tr(Lang lang, K key, const TrArgs& args)
{
    if (!hasText(key))
        return rawValue(key);
    const QString& text = lookup().pairs[std::size_t(key)].text(lang);
    return args.isEmpty() ? text : fillPlaceholders(text, args);
}
