#pragma once

// The rhythm-relation text as the build generated it, for the tests and benchmarks that compare the
// built tables with a parse of it (gyrelles_dataset_text). The plug-in does not carry it.

#include <string_view>

namespace gyrelles::relations
{

// A view of the embedded bytes, not a copy.
extern const std::string_view Data_Set_Internal;

} // namespace gyrelles::relations
