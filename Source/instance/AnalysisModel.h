#pragma once

// What an instance keeps of the rhythm analysis its editor shows: the vectors it works on, the
// sequencers' patterns as the viewer shows them, and the listings, the shared lists the mapped
// matrix plays from, and the simulation, each holding its last inputs so that an unchanged frame
// costs a comparison. It outlives the editor: a reopened editor finds the listing and the lists as
// the last one left them.

#include "analysis/CycleLength.h"
#include "analysis/MappedMatrix.h"
#include "analysis/PitchSimulation.h"
#include "analysis/RelationListing.h"
#include "analysis/RhythmVectors.h"
#include "analysis/SharedMembership.h"
#include "analysis/VectorGridColours.h"
#include "analysis/VectorSelection.h"
#include "analysis/VectorTexts.h"

#include <array>
#include <optional>

namespace gyrelles
{

struct AnalysisModel
{
    analysis::VectorSelection vectors;
    // The vectors have been started from sequencer 1 (by the instance's first editor).
    bool vectorsStarted = false;

    // Sequencers 1 .. 4: the pattern the viewer shows (EuclideanRhythm_1 .. _4), its cycle and the
    // settings it was built from (none before the first build).
    std::array<analysis::Pattern, 5> EuclideanRhythm{};
    std::array<int, 5> period{};
    std::array<std::optional<analysis::EuclidSettings>, 5> builtFrom{};
    int EuclideanSpeedMaster2 = 1;

    analysis::RelationListing listing;
    analysis::SharedMembership shared;

    // The next sequencer-driven load comes from the mapped matrix and skips the listing once.
    bool Set_By_Matrix = false;
    // Sequencer 1's controls are being written from here: their handlers' reloads are ignored.
    bool writingSequencer1 = false;
};

} // namespace gyrelles
