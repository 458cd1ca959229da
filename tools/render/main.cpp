// Loads the built Gyrelles bundle through JUCE's VST3 hosting, as a DAW would, and reports what
// the host sees.
#include "host/PluginHost.h"

#include <cstdio>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::String bundlePath = GYRELLES_DEFAULT_BUNDLE;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--plugin" && i + 1 < argc)
            bundlePath = argv[++i];
    }

    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(bundlePath), 48000.0, 512, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "could not load %s: %s\n", bundlePath.toRawUTF8(), error.toRawUTF8());
        return 1;
    }
    const auto desc = plugin->getPluginDescription();
    std::printf("Loaded %s\n", bundlePath.toRawUTF8());
    std::printf("  name: %s  vendor: %s  version: %s  category: %s\n", desc.name.toRawUTF8(),
                desc.manufacturerName.toRawUTF8(), desc.version.toRawUTF8(), desc.category.toRawUTF8());
    std::printf("  MIDI in: %s  MIDI out: %s  parameters: %d\n", plugin->acceptsMidi() ? "yes" : "no",
                plugin->producesMidi() ? "yes" : "no", plugin->getParameters().size());
    return 0;
}
