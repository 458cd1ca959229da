/*
 * Applies the three rules in order on one id: id 5 with 4 pitch steps and path 6 falls to 1, then
 * rises to 2.
 */
#include "StepSizeRule.h"

namespace gyrelles::analysis
{

int finalStepSizeId(int currentId, int pitchSteps, int path)
{
    int id = currentId;
    if (pitchSteps <= id)
        id = 1;
    if (path >= 5 && path <= 8 && id <= 1)
        id = 2;
    if (path >= 9)
        id = 1;
    return id;
}

} // namespace gyrelles::analysis
