#include "instance/SavedStates.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace gyrelles
{
namespace
{

const juce::Identifier kTag("GYRELLES");
const juce::Identifier kStateTag("STATE");

// The override toggles' names, in the order of morph::Override.
const char* const kOverrideNames[morph::Override::Count] = {"PitchSequencerLength_Overide",
                                                            "PitchSequencerPath_Overide",
                                                            "PitchSequencerRange_Overide",
                                                            "PitchSequencerTranspose_Overide",
                                                            "CompressInvert_Overide",
                                                            "Humanise_Overide",
                                                            "Swing_Overide",
                                                            "GateLength_Overide",
                                                            "VelocitySteps_Overide"};

// The shortest text that reads back as exactly this float, independent of the host's locale.
juce::String numberText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return juce::String(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string itemText(const morph::ItemSpec& item, float stored)
{
    char buffer[32];
    const auto result = item.kind == morph::ItemKind::Real
                            ? std::to_chars(buffer, buffer + sizeof(buffer), stored)
                            : std::to_chars(buffer, buffer + sizeof(buffer), static_cast<int>(stored));
    return std::string(buffer, result.ptr);
}

// A finite number written in full, or nothing.
std::optional<float> parseNumber(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    float value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

float numberOr(const juce::XmlElement& e, const char* name, float fallback)
{
    if (!e.hasAttribute(name))
        return fallback;
    return parseNumber(e.getStringAttribute(name).toStdString()).value_or(fallback);
}

bool switchOr(const juce::XmlElement& e, const char* name, bool fallback)
{
    const float v = numberOr(e, name, fallback ? 1.0f : 0.0f);
    return v != 0.0f;
}

std::unique_ptr<juce::XmlElement> stateElement(int n, const morph::ItemValues& values)
{
    std::string text;
    text.reserve(values.size() * 6);
    const auto& specs = morph::itemSpecs();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            text += ' ';
        text += itemText(specs[i], values[i]);
    }
    auto e = std::make_unique<juce::XmlElement>(kStateTag);
    e->setAttribute("n", n);
    e->setAttribute("values", juce::String(text));
    return e;
}

// Exactly one finite number per item, separated by single spaces.
std::optional<morph::ItemValues> readState(const juce::XmlElement& e)
{
    if (!e.hasAttribute("values"))
        return std::nullopt;
    const auto text = e.getStringAttribute("values").toStdString();
    morph::ItemValues values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const auto end = text.find(' ', start);
        const bool last = i + 1 == values.size();
        if (last != (end == std::string::npos))
            return std::nullopt;
        const auto v =
            parseNumber(std::string_view(text).substr(start, last ? std::string::npos : end - start));
        if (!v)
            return std::nullopt;
        values[i] = *v;
        start = end + 1;
    }
    return values;
}

std::optional<SavedInstanceStates> readInstanceStates(const juce::XmlElement& g)
{
    if (g.getStringAttribute("version") != "1")
        return std::nullopt;
    SavedInstanceStates saved;
    std::array<bool, 3> found{};
    for (const auto* child : g.getChildWithTagNameIterator(kStateTag.toString()))
    {
        const auto n = parseNumber(child->getStringAttribute("n").toStdString());
        if (!n || (*n != 1.0f && *n != 2.0f && *n != 3.0f))
            return std::nullopt;
        const auto k = static_cast<std::size_t>(*n) - 1;
        if (found[k])
            return std::nullopt;
        const auto values = readState(*child);
        if (!values)
            return std::nullopt;
        saved.morph.states[k] = *values;
        found[k] = true;
    }
    if (!(found[0] && found[1] && found[2]))
        return std::nullopt;

    const MorphInstance fresh;
    auto& m = saved.morph;
    m.currentX_i = numberOr(g, "indicatorX", fresh.currentX_i);
    m.currentY_i = numberOr(g, "indicatorY", fresh.currentY_i);
    m.Gyrelle_Solo = switchOr(g, "solo", fresh.Gyrelle_Solo);
    m.options.morphMode = switchOr(g, "MorphMode", fresh.options.morphMode);
    m.options.excludeRhythm = switchOr(g, "ExcludeRhythm", fresh.options.excludeRhythm);
    for (int o = 0; o < morph::Override::Count; ++o)
        m.options.overrides[static_cast<std::size_t>(o)] = switchOr(g, kOverrideNames[o], false);
    const float level = numberOr(g, "randomisationLevel", 1.0f);
    saved.Randomisation_Level = static_cast<int>(level < 1.0f ? 1.0f : (level > 4.0f ? 4.0f : level));
    return saved;
}

} // namespace

void writeInstanceStates(juce::XmlElement& root, const InstanceState& instance)
{
    while (auto* old = root.getChildByName(kTag))
        root.removeChildElement(old, true);
    const auto s = instance.morph.saved();
    auto* g = root.createNewChildElement(kTag);
    g->setAttribute("version", 1);
    g->setAttribute("indicatorX", numberText(s.currentX_i));
    g->setAttribute("indicatorY", numberText(s.currentY_i));
    g->setAttribute("solo", s.Gyrelle_Solo ? 1 : 0);
    g->setAttribute("randomisationLevel", instance.Randomisation_Level);
    g->setAttribute("MorphMode", s.options.morphMode ? 1 : 0);
    g->setAttribute("ExcludeRhythm", s.options.excludeRhythm ? 1 : 0);
    for (int o = 0; o < morph::Override::Count; ++o)
        g->setAttribute(kOverrideNames[o], s.options.overrides[static_cast<std::size_t>(o)] ? 1 : 0);
    for (int k = 1; k <= 3; ++k)
        g->addChildElement(stateElement(k, s.states[static_cast<std::size_t>(k - 1)]).release());
}

std::optional<SavedInstanceStates> takeInstanceStates(juce::XmlElement& root)
{
    std::optional<SavedInstanceStates> saved;
    bool first = true;
    while (auto* g = root.getChildByName(kTag))
    {
        if (first)
            saved = readInstanceStates(*g);
        first = false;
        root.removeChildElement(g, true);
    }
    return saved;
}

void restoreInstanceStates(InstanceState& instance, MorphDriver& driver,
                           const std::optional<SavedInstanceStates>& saved)
{
    auto& m = instance.morph;
    if (saved)
    {
        m.restore(saved->morph, driver);
        instance.Randomisation_Level = saved->Randomisation_Level;
    }
    else
    {
        // A project from before the states were saved: all three from what it restored, the
        // indicator resting on the first.
        m.fillStatesFrom(driver);
        const MorphInstance fresh;
        auto s = fresh.saved();
        s.states = m.saved().states;
        m.restore(s, driver);
    }
    driver.stateRestored();
}

} // namespace gyrelles
