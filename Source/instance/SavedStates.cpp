/*
 * Writes and reads the instance's part of the saved chunk as XML: a kTag element with the
 * indicator, options, randomisation level and three STATE children, and an EDITOR element with the
 * zoom and CONTROL children. findInstanceStates() requires exactly one element, parses it
 * strictly, and keeps a copy when it is unreadable or holds unknown content.
 * restoreInstanceStates() then applies what was read, or builds a fresh set from the parameters.
 * writeInstanceStates() writes a kept copy back in place of the instance's own. Numbers go through
 * to_chars/from_chars, so the host's locale never alters them.
 */
#include "instance/SavedStates.h"

#include "instance/EditorZoom.h"

#include <algorithm>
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
const juce::Identifier kEditorTag("EDITOR");
const juce::Identifier kControlTag("CONTROL");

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
    // to_chars without a precision gives the shortest form that reads back exactly, so 0.1f is
    // written as 0.1.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return juce::String(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string itemText(const morph::ItemSpec& item, float stored)
{
    char buffer[32];
    // Only Real items keep a fraction; other kinds are truncated toward zero, so a stored 2.0 is
    // written as 2.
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
    // from_chars rejects a leading '+', so one is skipped here; "+5" reads as 5.
    if (first != last && *first == '+')
        ++first;
    float value = 0;
    const auto result = std::from_chars(first, last, value);
    // The whole text must be consumed and the result finite: "5x", an empty text and "inf" all
    // give nothing.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

float numberOr(const juce::XmlElement& e, const char* name, float fallback)
{
    if (!e.hasAttribute(name))
        return fallback;
    // A missing or unparsable attribute gives the fallback.
    return parseNumber(e.getStringAttribute(name).toStdString()).value_or(fallback);
}

bool switchOr(const juce::XmlElement& e, const char* name, bool fallback)
{
    const float v = numberOr(e, name, fallback ? 1.0f : 0.0f);
    // Any non-zero number is on: "0.5" and "-1" read as true, "0" as false.
    return v != 0.0f;
}

std::unique_ptr<juce::XmlElement> stateElement(int n, const morph::ItemValues& values)
{
    std::string text;
    // The reserve is only an estimate, since itemText's length varies.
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

// Exactly one finite number per item, separated by single spaces; a later minor version may append
// more, which are not read.
std::optional<morph::ItemValues> readState(const juce::XmlElement& e, bool appended)
{
    if (!e.hasAttribute("values"))
        return std::nullopt;
    const auto text = e.getStringAttribute("values").toStdString();
    morph::ItemValues values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Before the last item a following space is required; after the last none may follow
        // unless appended is set, in which case the last value ends at that space and the rest is
        // ignored.
        const auto end = text.find(' ', start);
        const bool last = i + 1 == values.size();
        // With three items, "1 2 3" reads; "1 2" fails at the second item, which finds no space;
        // "1 2 3 4" fails under minor 0 but reads 1, 2, 3 under a higher minor; a double space
        // gives an empty field, which parseNumber rejects.
        if (last != (end == std::string::npos) && !(last && appended))
            return std::nullopt;
        const auto v = parseNumber(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!v)
            return std::nullopt;
        values[i] = *v;
        start = end + 1;
    }
    return values;
}

// The minor version of a readable major version 1 ("1" is 1.0), or nothing.
std::optional<int> minorVersion(const juce::String& version)
{
    // "1.0" gives 0 and "1.12" gives 12, while "1." and "2.0" give nothing; at most four digits
    // may follow the point, since the length is at most 6.
    if (version == "1")
        return 0;
    if (!version.startsWith("1.") || version.length() < 3 || version.length() > 6 ||
        !version.substring(2).containsOnly("0123456789"))
        return std::nullopt;
    return version.substring(2).getIntValue();
}

bool knownAttribute(const juce::String& name)
{
    static const char* const known[] = {
        "version",   "indicatorX",    "indicatorY", "solo", "randomisationLevel",
        "MorphMode", "ExcludeRhythm", "set"};
    for (const auto* k : known)
        if (name == k)
            return true;
    for (const auto* k : kOverrideNames)
        if (name == k)
            return true;
    return false;
}

// Whether the element holds anything this build does not read: attributes or children it does not
// know (what a later minor version adds).
bool holdsUnknown(const juce::XmlElement& g)
{
    for (int i = 0; i < g.getNumAttributes(); ++i)
        if (!knownAttribute(g.getAttributeName(i)))
            return true;
    for (const auto* child : g.getChildIterator())
    {
        // Any other child, a STATE with children, or a STATE attribute besides n and values counts
        // as unknown.
        if (!child->hasTagName(kStateTag) || child->getNumChildElements() > 0)
            return true;
        for (int i = 0; i < child->getNumAttributes(); ++i)
            if (child->getAttributeName(i) != "n" && child->getAttributeName(i) != "values")
                return true;
    }
    return false;
}

std::optional<SavedInstanceStates> readInstanceStates(const juce::XmlElement& g)
{
    const auto minor = minorVersion(g.getStringAttribute("version"));
    if (!minor)
        return std::nullopt;
    SavedInstanceStates saved;
    std::array<bool, 3> found{};
    for (const auto* child : g.getChildWithTagNameIterator(kStateTag.toString()))
    {
        const auto n = parseNumber(child->getStringAttribute("n").toStdString());
        // n must parse to exactly 1, 2 or 3, so "2.0" and "+2" are accepted, while "4" or "1.5"
        // rejects the whole element.
        if (!n || (*n != 1.0f && *n != 2.0f && *n != 3.0f))
            return std::nullopt;
        const auto k = static_cast<std::size_t>(*n) - 1;
        // A repeated slot rejects the whole element rather than picking one of them.
        if (found[k])
            return std::nullopt;
        // Values appended after the last item are accepted only when the minor version is above 0.
        const auto values = readState(*child, *minor > 0);
        if (!values)
            return std::nullopt;
        saved.morph.states[k] = *values;
        found[k] = true;
    }
    // All three slots are required; a missing STATE makes the element unreadable.
    if (!(found[0] && found[1] && found[2]))
        return std::nullopt;

    // Absent attributes take a new instance's defaults; the indicator is taken as written here and
    // checked later by MorphInstance::restore.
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
    // Clamped to 1..4 and then truncated: 0 gives 1, 2.7 gives 2, 9 gives 4.
    saved.Randomisation_Level = static_cast<int>(level < 1.0f ? 1.0f : (level > 4.0f ? 4.0f : level));
    // Absent means set, since writeInstanceStates() writes set only as 0.
    saved.set = switchOr(g, "set", true);
    return saved;
}

} // namespace

void writeInstanceStates(juce::XmlElement& root, const InstanceState& instance, const juce::XmlElement* kept)
{
    if (kept != nullptr)
    {
        // A kept element is written back as a copy in place of the instance's own, so content this
        // build cannot read survives a save.
        root.addChildElement(new juce::XmlElement(*kept));
        return;
    }
    const auto s = instance.morph.saved();
    auto* g = root.createNewChildElement(kTag);
    // Written as "1", which minorVersion() reads as minor 0.
    g->setAttribute("version", 1);
    g->setAttribute("indicatorX", numberText(s.currentX_i));
    g->setAttribute("indicatorY", numberText(s.currentY_i));
    g->setAttribute("solo", s.Gyrelle_Solo ? 1 : 0);
    g->setAttribute("randomisationLevel", instance.Randomisation_Level);
    g->setAttribute("MorphMode", s.options.morphMode ? 1 : 0);
    g->setAttribute("ExcludeRhythm", s.options.excludeRhythm ? 1 : 0);
    for (int o = 0; o < morph::Override::Count; ++o)
        g->setAttribute(kOverrideNames[o], s.options.overrides[static_cast<std::size_t>(o)] ? 1 : 0);
    // set is written only when nobody set the states; its absence reads back as set.
    if (!instance.statesSet())
        g->setAttribute("set", 0);
    for (int k = 1; k <= 3; ++k)
        g->addChildElement(stateElement(k, s.states[static_cast<std::size_t>(k - 1)]).release());
}

// One pass over the root's children: a chunk of any size the text check accepts is read in time
// linear in its length.
//
// An element with text inside is not kept: no build writes text there, and JUCE's single-line XML
// writer, which the saved chunk uses, writes a null line break (a crash) for an element with children
// that follows a text node.
static bool holdsText(const juce::XmlElement& e)
{
    // Recurses into every descendant, so text at any depth prevents keeping.
    for (const auto* child : e.getChildIterator())
        if (child->isTextElement() || holdsText(*child))
            return true;
    return false;
}

ChunkStates findInstanceStates(const juce::XmlElement& root)
{
    ChunkStates chunk;
    const juce::XmlElement* found = nullptr;
    int count = 0;
    for (const auto* child : root.getChildWithTagNameIterator(kTag.toString()))
    {
        found = child;
        ++count;
    }
    // No element, or more than one, is treated as absent: present stays false and nothing is kept.
    if (count != 1)
        return chunk;
    chunk.present = true;
    chunk.readable = readInstanceStates(*found);
    // A readable element with only known content is not kept, so the next save writes the
    // instance's current state.
    if ((!chunk.readable || holdsUnknown(*found)) && !holdsText(*found))
        chunk.kept = std::make_unique<juce::XmlElement>(*found);
    return chunk;
}

bool restoreInstanceStates(InstanceState& instance, const ParameterPort& port, const ChunkStates& chunk)
{
    auto& m = instance.morph;
    if (chunk.readable)
    {
        // restore() sanitises the states and the indicator and counts the current morph parameters
        // as applied.
        m.restore(chunk.readable->morph, port);
        instance.Randomisation_Level = chunk.readable->Randomisation_Level;
        if (chunk.readable->set)
            instance.noteStatesSet();
        return true;
    }
    // An unreadable or absent chunk leaves states someone already set untouched; with no chunk as
    // well, nothing changes and false is returned.
    if (!instance.statesSet())
    {
        // A fresh whole: the states from what the chunk restored, everything else as a new
        // instance has it, the indicator resting on corner 1.
        const MorphInstance fresh;
        auto s = fresh.saved();
        for (auto& values : s.states)
            values = MorphInstance::itemsOf(port);
        m.restore(s, port);
        instance.Randomisation_Level = 1;
    }
    if (chunk.present)
        instance.noteStatesSet(); // someone set the states this build cannot read
    // Kept as a whole: the instance's states, and the child it kept to write back.
    return chunk.present || !instance.statesSet();
}

EditorSettings findEditorSettings(const juce::XmlElement& root)
{
    const juce::XmlElement* found = nullptr;
    int count = 0;
    for (const auto* child : root.getChildWithTagNameIterator(kEditorTag.toString()))
    {
        found = child;
        ++count;
    }
    EditorSettings settings;
    // A missing, repeated or unversioned EDITOR element leaves the defaults of EditorSettings.
    if (count != 1 || !minorVersion(found->getStringAttribute("version")))
        return settings;
    // zoom::valid applies to any value read, including the fallback 1.0.
    settings.zoom = zoom::valid(numberOr(*found, "zoom", 1.0f));
    EditorControlValues read;
    for (const auto* child : found->getChildWithTagNameIterator(kControlTag.toString()))
    {
        const auto key = child->getStringAttribute("key").toStdString();
        const auto value = parseNumber(child->getStringAttribute("value").toStdString());
        // Unknown keys and unparsable values are skipped; validEditorControls then applies to what
        // remains.
        if (value && savedEditorControl(key) != nullptr)
            read.emplace(key, *value); // the first of a repeated key
    }
    settings.controls = validEditorControls(read);
    return settings;
}

void writeEditorSettings(juce::XmlElement& root, float scale, const EditorControlValues& controls)
{
    auto* e = root.createNewChildElement(kEditorTag);
    // Written as "1.1", which minorVersion() reads as minor 1; the reader accepts any minor.
    e->setAttribute("version", "1.1");
    e->setAttribute("zoom", numberText(zoom::valid(scale)));
    // Controls are written in spec order, and only those present in controls.
    for (const auto& spec : savedEditorControls())
    {
        const auto found = controls.find(spec.key);
        if (found == controls.end())
            continue;
        auto* c = e->createNewChildElement(kControlTag);
        c->setAttribute("key", juce::String(spec.key));
        // Rounded to the nearest whole number and clamped to the spec's range: with a range of
        // 1..4, both 3.6 and 7 write 4.
        c->setAttribute(
            "value", static_cast<int>(std::clamp(std::lround(found->second), static_cast<long>(spec.minimum),
                                                 static_cast<long>(spec.maximum))));
    }
}

} // namespace gyrelles
