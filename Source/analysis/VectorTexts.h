#pragma once

// The page-5 texts: the set and vector labels naming the base and playing vectors, the captions
// counting the listed vectors by form and class, and the group, shared and K-Matrix labels of
// "Generate Auto Komplex".

#include "RelationListing.h"
#include "SharedMembership.h"
#include "VectorSelection.h"

#include <array>
#include <string>

namespace gyrelles::analysis
{

// "[prime]", "[inverse]", "[retrograde]", "[retrograde inversion]".
std::string formName(bool inverse, bool retrograde);
// "p", "i", "r", "ri".
std::string formLetter(bool inverse, bool retrograde);

struct VectorTextInput
{
    int mode = 3;
    int argument = 1; // 0: the base's switches as last loaded, in modes 1, 2 and 5
    VectorSelection vectors;
    int counter = 0; // Active_Subsets_Counter
    std::array<int, 4> formTotals{};
    std::array<int, 3> classTotals{};

    bool operator==(const VectorTextInput& o) const;
};

struct VectorTexts
{
    bool labelsSet = false; // the modes of the matrix keep both labels' texts
    std::string setLabel;
    std::string vectorLabel;
    // The captions of "Subset_P", "Subset_I", "Subset_R", "Subset_RI", "Subset_Interval_",
    // "Subset_Distribution_", "Subset_Hybrid_".
    std::array<std::string, 7> captions;
};

VectorTexts Update_Vector_Text(const VectorTextInput& in);

struct SharedTexts
{
    std::string groupA;
    std::string groupB;
    std::string shared;
    std::string kMatrix;
};

SharedTexts sharedTexts(const SharedInput& in, const SharedLists& lists);

} // namespace gyrelles::analysis
