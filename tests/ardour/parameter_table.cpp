// Prints the plug-in's parameter table, one parameter a line in host order, tab-separated:
// index, ID, display name, kind ("switch" or "number"), minimum, maximum, default.
// The Ardour test compares what the host lists with it and converts plain values to the
// normalised 0..1 values a host sets.
#include "engine/ParameterTable.h"

#include <cstdio>

int main()
{
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& p = table[i];
        std::printf("%zu\t%s\t%s\t%s\t%.9g\t%.9g\t%.9g\n", i, p.id.c_str(), p.name.c_str(),
                    p.isSwitch ? "switch" : "number", static_cast<double>(p.minimum),
                    static_cast<double>(p.maximum), static_cast<double>(p.defaultValue));
    }
    return 0;
}
