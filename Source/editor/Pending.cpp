// Call sites of the rhythm analysis, the stored states and morph, and the randomiser. The frame
// update and the handlers call these in their places; until the work behind them lands they
// leave the editor as it is (the analysis keeps its start figures, nothing is loaded or drawn
// from the relation tables), so every frame runs correctly without them.

#include "PluginEditor.h"

using namespace gyrelles::editor;

void TolvaneProcessorEditor::Subsets_Internal(int) {}
void TolvaneProcessorEditor::viewerChanged() {}
void TolvaneProcessorEditor::AutoGenerateSubsetLinks() {}
void TolvaneProcessorEditor::AutoGenerateMappedMatrix(int) {}
void TolvaneProcessorEditor::changeEuclid(int sequencer)
{
    st.flags.Euclidean_Changed[static_cast<std::size_t>(sequencer)] = false;
}
void TolvaneProcessorEditor::Load_Base_Vector(int) {}
void TolvaneProcessorEditor::Update_Vector_Text(int) {}
void TolvaneProcessorEditor::findPitchSequence() {}
void TolvaneProcessorEditor::LowestCommonMultiple() {}
void TolvaneProcessorEditor::LoadValuesForPatch(int) {}
void TolvaneProcessorEditor::Indicator_Moving(int, int) {}
void TolvaneProcessorEditor::Adjust_Auto_FrameRate() {}
void TolvaneProcessorEditor::checkCroppedView_All() {}
void TolvaneProcessorEditor::checkCroppedView_1() {}
void TolvaneProcessorEditor::checkCroppedView_2() {}

int TolvaneProcessorEditor::patternCell(int, int) const
{
    return 0;
}

// The velocity step's mute switch: 1 when on, 0 for numbers outside 1 .. 8.
int TolvaneProcessorEditor::checkMute(int step)
{
    if (step < 1 || step > 8)
        return 0;
    return toggle(Ctl::VelocityMute, step).getToggleState() ? 1 : 0;
}
