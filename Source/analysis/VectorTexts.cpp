/*
 * Builds the page-5 label strings from a snapshot of mode, vectors and listing totals.
 * Update_Vector_Text picks one of three label layouts by mode and leaves both labels unset outside
 * modes 1 .. 5, while the seven captions are built in every mode. The equality of VectorTextInput
 * lets the editor skip a rebuild when nothing these texts read has changed.
 */
#include "VectorTexts.h"

namespace gyrelles::analysis
{
namespace
{

std::string n(int value)
{
    return std::to_string(value);
}

// The prefix carries the opening bracket: prefix "E(" with 5 Beats and 3 Steps gives "E(5,3)".
std::string vectorName(const std::string& prefix, const Vector& v)
{
    return prefix + n(v.beats) + "," + n(v.steps) + ")";
}

} // namespace

std::string formName(bool inverse, bool retrograde)
{
    static const std::array<std::string, 4> names{"[prime]", "[inverse]", "[retrograde]",
                                                  "[retrograde inversion]"};
    // The array must keep the order of the index formOf gives each switch pair; formLetter uses
    // the same index.
    return names[static_cast<std::size_t>(formOf(inverse, retrograde))];
}

std::string formLetter(bool inverse, bool retrograde)
{
    static const std::array<std::string, 4> letters{"p", "i", "r", "ri"};
    return letters[static_cast<std::size_t>(formOf(inverse, retrograde))];
}

// Only the members the texts read are compared: groups A and B are left out, so a change of a
// group alone rebuilds no text.
bool VectorTextInput::operator==(const VectorTextInput& o) const
{
    const auto& a = vectors;
    const auto& b = o.vectors;
    return mode == o.mode && argument == o.argument && a.base == b.base &&
           a.baseInversePrimary == b.baseInversePrimary &&
           a.baseRetrogradePrimary == b.baseRetrogradePrimary && a.playing == b.playing &&
           counter == o.counter && formTotals == o.formTotals && classTotals == o.classTotals;
}

VectorTexts Update_Vector_Text(const VectorTextInput& in)
{
    VectorTexts t;
    const Vector& base = in.vectors.base;
    const Vector& playing = in.vectors.playing;
    // In the static modes and mode 5, argument 0 names the base's form from its switches as last
    // loaded instead of its current ones.
    const bool primary =
        in.argument == 0 && (in.mode == Mode::KomplexStatic || in.mode == Mode::SubsetsStatic ||
                             in.mode == Mode::GenerateAutoKomplex);
    const std::string name = primary
                                 ? formName(in.vectors.baseInversePrimary, in.vectors.baseRetrogradePrimary)
                                 : formName(base.inverse, base.retrograde);
    const std::string letter = formLetter(playing.inverse, playing.retrograde);

    // Outside modes 1 .. 5 the switch below writes nothing, and labelsSet tells the caller to
    // leave both labels as they are.
    t.labelsSet = in.mode >= 1 && in.mode <= 5;
    switch (in.mode)
    {
    case Mode::KomplexStatic:
    case Mode::SubsetsStatic:
        // For Komplex Static, base E(5,3) and playing E(5,2) give "SET : KE(5,3) ", the form name,
        // " - selected subset : E(5,2) " and the playing form's letter.
        t.setLabel = vectorName(in.mode == Mode::KomplexStatic ? "SET : KE(" : "SET : E(", base) + " " +
                     name + " - selected subset : " + vectorName("E(", playing) + " " + letter;
        t.vectorLabel = vectorName("E(", playing) + letter;
        break;
    case Mode::KomplexProgressive:
    case Mode::SubsetsProgressive:
        t.setLabel = vectorName(in.mode == Mode::KomplexProgressive ? "SET :KE(" : "SET : E(", base) + " " +
                     name + " - " + n(in.counter) + " related subsets";
        t.vectorLabel = vectorName("E(", base) + letter;
        break;
    case Mode::GenerateAutoKomplex:
        t.setLabel = vectorName("CURRENT SET : E(", playing) + " " + letter;
        t.vectorLabel = vectorName("E(", playing) + letter;
        break;
    default:
        break;
    }

    const auto& f = in.formTotals;
    const auto& c = in.classTotals;
    // Form totals are indexed in caption order; class totals by RelationClass, so each class
    // caption takes its own total.
    t.captions = {"Prime [" + n(f[0]) + "]",
                  "Inverse [" + n(f[1]) + "]",
                  "Retrograde [" + n(f[2]) + "]",
                  "Retrograde Inversion [" + n(f[3]) + "]",
                  "Event Intervals - Hybrid - [" + n(c[static_cast<int>(RelationClass::Interval)]) + "]",
                  "Event Distribution - Subset - [" + n(c[static_cast<int>(RelationClass::Distribution)]) +
                      "]",
                  "Event Distribution - Hybrid - [" + n(c[static_cast<int>(RelationClass::Hybrid)]) + "]"};
    return t;
}

// With group A at 8 Beats, 3 Steps, form 1 and 12 members, its label reads "E( 8,3.1 ) - 12
// subsets".
SharedTexts sharedTexts(const SharedInput& in, const SharedLists& lists)
{
    const auto group = [](const relations::RhythmVector& v, int members)
    { return "E( " + n(v.beats) + "," + n(v.steps) + "." + n(v.form) + " ) - " + n(members) + " subsets"; };
    return {group(in.groupA, lists.membersA), group(in.groupB, lists.membersB),
            n(lists.shared) + " common subsets", "K-Matrix at " + n(lists.kMatrixPercent()) + "%"};
}

} // namespace gyrelles::analysis
