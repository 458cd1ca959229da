#pragma once

// The checks a saved state's text passes before it reaches the XML parser, and the reading of one
// saved value. A state comes from a project file the host hands over unchecked: it may be
// damaged, truncated or made by another program. JUCE's XML parser loops for ever on a
// processing instruction inside an element and on invalid UTF-8, recurses once per nesting level,
// and keeps everything it reads, so the text is refused before parsing when it is larger than any
// state this plug-in writes, is not valid UTF-8, nests deeper than the state does, or holds
// processing instructions (other than the XML declaration at its start) or declarations such as
// DOCTYPE. Plain C++, no JUCE.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gyrelles
{

enum class StateTextVerdict
{
    ok,
    tooLarge,
    invalidUtf8,
    processingInstruction,
    declaration, // <!DOCTYPE, <!ENTITY, <![CDATA[ ...; comments are allowed
    tooDeep,
    malformed, // an unterminated tag, comment or declaration, or unbalanced tags
};

struct StateTextLimits
{
    // The plug-in's own states are a few tens of kilobytes and three elements deep.
    std::size_t maxBytes = 1024 * 1024;
    int maxDepth = 16;
};

namespace detail
{

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF, no zero byte).
inline bool isValidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf)
            length = 2;
        else if (c >= 0xe0 && c <= 0xef)
        {
            length = 3;
            if (c == 0xe0)
                low = 0xa0; // overlong below U+0800
            else if (c == 0xed)
                high = 0x9f; // surrogates
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            length = 4;
            if (c == 0xf0)
                low = 0x90; // overlong below U+10000
            else if (c == 0xf4)
                high = 0x8f; // above U+10FFFF
        }
        else
            return false;
        if (n - i < static_cast<std::size_t>(length))
            return false;
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k)
            if ((s[i + static_cast<std::size_t>(k)] & 0xc0) != 0x80)
                return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

inline bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

} // namespace detail

// One pass over the text, linear in its length.
inline StateTextVerdict checkStateText(std::string_view text, StateTextLimits limits = {})
{
    using detail::startsWith;
    if (text.size() > limits.maxBytes)
        return StateTextVerdict::tooLarge;
    if (!detail::isValidUtf8(text))
        return StateTextVerdict::invalidUtf8;

    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos)
        return StateTextVerdict::ok;

    // The XML declaration, as the framework writes it: the only processing instruction allowed.
    if (startsWith(text, i, "<?xml") && i + 5 < text.size() && (text[i + 5] == ' ' || text[i + 5] == '?'))
    {
        const auto end = text.find("?>", i + 5);
        if (end == std::string_view::npos || text.substr(i, end - i).find('<', 1) != std::string_view::npos)
            return StateTextVerdict::malformed;
        i = end + 2;
    }

    int depth = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] != '<')
            continue;
        if (startsWith(text, i, "<?"))
            return StateTextVerdict::processingInstruction;
        if (startsWith(text, i, "<!--"))
        {
            const auto end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return StateTextVerdict::malformed;
            i = end + 2;
            continue;
        }
        if (startsWith(text, i, "<!"))
            return StateTextVerdict::declaration;
        if (startsWith(text, i, "</"))
        {
            const auto end = text.find('>', i + 2);
            if (end == std::string_view::npos || --depth < 0)
                return StateTextVerdict::malformed;
            i = end;
            continue;
        }
        // A start tag: find its end outside quoted attribute values. A '<' ends the scan even
        // inside quotes (XML allows none there; writers escape it), so that every '<' of the
        // text is seen as markup whatever a damaged attribute does to the quotes.
        char quote = 0;
        std::size_t j = i + 1;
        for (; j < text.size() && text[j] != '<'; ++j)
        {
            const char c = text[j];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (j == text.size() || text[j] == '<')
            return StateTextVerdict::malformed;
        if (text[j - 1] != '/' && ++depth > limits.maxDepth)
            return StateTextVerdict::tooDeep;
        i = j;
    }
    return depth == 0 ? StateTextVerdict::ok : StateTextVerdict::malformed;
}

// A saved value: the whole text must be a finite decimal number ("0", "12.9", "-7", "1e-05").
// Anything else (empty, "abc", "12abc", "nan", "inf", "1e999") is no value.
inline std::optional<double> parseStateValue(std::string_view text)
{
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace gyrelles
