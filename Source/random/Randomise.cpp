/*
 * Turns a "randomizer" id into the blocks it sets and builds the variations of generated states.
 * Everything is drawn from one RandomSource in a fixed order, so a given seed always gives the
 * same result.
 */
#include "random/Randomise.h"

#include <algorithm>

namespace gyrelles::random
{

Randomisation randomise(int id, int level, RandomSource& source)
{
    Randomisation r;
    if (id < Item::Heading || id >= Item::GenerateThree)
        return r;
    const bool all = id == Item::All;
    if (all)
        r.pitchItemId = source.next() % 12 + kFirstPitchItem;
    else if (isPitchItem(id))
        r.pitchItemId = id;
    if (r.pitchItemId != 0)
        r.pitch = pitchItem(r.pitchItemId, source);
    if (all || id == Item::SequencerSettings)
        r.sequencer = sequencerSettings(source);
    if (all || id == Item::VelocitySettings)
        r.velocity = velocitySettings(source);
    if (all || id == Item::EuclideanRhythms)
        r.rhythm = rhythmSettings(level, source);
    return r;
}

Generation Auto_Gen_Gyrelles(int count, int level, GenerationBase base, RandomSource& source)
{
    Generation g;
    g.levelAfter = level;
    if (count == 3)
    {
        g.levelDrawn = source.next() % 4 + 1;
        g.full = randomise(Item::All, g.levelDrawn, source);
        // Randomising All always fills the rhythm and sequencer blocks, so both optionals hold
        // values here.
        const auto& first = g.full->rhythm->sequencer[1];
        base = {first.steps, first.beats, g.full->sequencer->pitchSteps};
        g.levelAfter = g.full->rhythm->levelAfter;
    }
    for (int k = 1; k <= 2; ++k)
    {
        auto& v = g.variations[static_cast<std::size_t>(k - 1)];
        // Steps never exceed Beats 1, which is itself capped at 34; for example, Steps 5 with
        // Beats 6 gives state 3 a Steps of 6, not 7.
        const int highest = std::max(1, std::min(34, base.beats1Id));
        v.steps1Id = std::clamp(base.steps1Id + k, 1, highest);
        v.pitchSteps = std::max(1, base.pitchSteps - k);
        v.velocity = velocitySettings(source);
    }
    return g;
}

} // namespace gyrelles::random
