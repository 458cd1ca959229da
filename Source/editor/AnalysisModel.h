#pragma once

// The rhythm analysis the editor works on belongs to the instance (instance/AnalysisModel.h), so
// that its listings and shared lists outlive the editor.

#include "instance/AnalysisModel.h"

namespace gyrelles::editor
{

using AnalysisModel = gyrelles::AnalysisModel;

// The grid's inputs that the analysis provides: the marked cells and percentages, both groups, and
// the playing, base and group vectors.
void fillGridInput(const AnalysisModel& model, analysis::VectorGridInput& in);

} // namespace gyrelles::editor
