/*
 * Holds the table of the editor's saved controls, built once on first use, and checks values read
 * from a project against it. A lookup by key searches that table in order. Validation walks the
 * table to round and clamp each finite value into its range, or to take the default. It then
 * resets any choice group that does not end with exactly one member on.
 */
#include "instance/EditorControls.h"

#include <algorithm>
#include <cmath>

namespace gyrelles
{
namespace
{

std::vector<EditorControlSpec> build()
{
    std::vector<EditorControlSpec> t;
    // Each toggle is a 0..1 switch; a `choice` above 0 puts it in a group whose members should
    // have exactly one on, numbered from 1 upward.
    const auto toggle = [&t](std::string key, bool on = false, int choice = 0) {
        t.push_back({std::move(key), 0, 1, on ? 1 : 0, choice});
    };
    t.push_back({"subSets", 1, 16, 3, 0});
    t.push_back({"Subset_Variance", 70, 100, 80, 0});
    for (const char* filter : {"Subset_P", "Subset_I", "Subset_R", "Subset_RI", "Subset_Interval_",
                               "Subset_Distribution_", "Subset_Hybrid_"})
        toggle(filter, true);
    toggle("KMap_1_");
    toggle("KMap_2_");
    // Choice 1 defaults to Legato alone; choice 2 below defaults to Octave_All alone.
    toggle("Parallel", false, 1);
    toggle("Legato", true, 1);
    toggle("Ratchet", false, 1);
    toggle("Octave_All", true, 2);
    toggle("Octave_1", false, 2);
    toggle("Octave_2", false, 2);
    t.push_back({"rangeValue", 1, 11, 6, 0});
    // One switch per pitch step, midiParallel_1 .. midiParallel_21.
    for (int step = 1; step <= 21; ++step)
        toggle("midiParallel_" + std::to_string(step));
    toggle("RealNoteName");
    toggle("IncludePitch_LCM");
    toggle("ActivateViewer");
    t.push_back({"ViewerSelector", 1, 2, 2, 0});
    toggle("ActivateRandomizer");
    toggle("View_Sequencer");
    toggle("Morph_Overider");
    toggle("ExpertMode");
    return t;
}

} // namespace

const std::vector<EditorControlSpec>& savedEditorControls()
{
    // Built on the first call only; later calls return the same table, so pointers into it stay
    // valid.
    static const auto table = build();
    return table;
}

const EditorControlSpec* savedEditorControl(std::string_view key)
{
    const auto& table = savedEditorControls();
    const auto found =
        std::find_if(table.begin(), table.end(), [key](const EditorControlSpec& s) { return s.key == key; });
    return found == table.end() ? nullptr : &*found;
}

EditorControlValues validEditorControls(const EditorControlValues& read)
{
    EditorControlValues valid;
    bool any = false;
    for (const auto& control : savedEditorControls())
    {
        const auto found = read.find(control.key);
        double value = control.defaultValue;
        if (found != read.end() && std::isfinite(found->second))
        {
            // A NaN or infinite value counts as not read and keeps the default.
            any = true;
            value = std::clamp(std::round(found->second), static_cast<double>(control.minimum),
                               static_cast<double>(control.maximum));
        }
        valid[control.key] = value;
    }
    if (!any)
        return {};
    // A choice shows one of its members.
    for (int choice = 1;; ++choice)
    {
        int members = 0, on = 0;
        for (const auto& control : savedEditorControls())
            if (control.choice == choice)
            {
                ++members;
                on += valid[control.key] != 0.0 ? 1 : 0;
            }
        if (members == 0)
            break;
        if (on != 1)
            for (const auto& control : savedEditorControls())
                if (control.choice == choice)
                    valid[control.key] = control.defaultValue;
    }
    return valid;
}

} // namespace gyrelles
