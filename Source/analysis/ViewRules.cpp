#include "ViewRules.h"

#include <algorithm>

namespace gyrelles::analysis
{

int croppedWindowStart(int rangeId)
{
    return (std::clamp(rangeId, 1, 11) - 1) * 12;
}

bool inCroppedWindow(double pitch, int start, int span)
{
    return pitch >= start && pitch <= start + span;
}

Interlock viewerInterlock(const ModeToggles& t)
{
    Interlock i;
    const bool morphAlone = t.morphMode && !t.fxOnly && !t.addCC && !t.arp1 && !t.arp2;
    i.morphOff = !morphAlone;
    // After the switch-off above the morph mode is on only when it stood alone.
    i.showPage0Toggle = morphAlone && (t.internal || t.external);
    i.stepViewChanged = t.internal || t.external;
    return i;
}

} // namespace gyrelles::analysis
