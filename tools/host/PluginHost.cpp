/*
 * Loads a VST3 bundle by scanning it with the VST3 format and instantiating the first description
 * found. An empty scan fills `error` here; otherwise createInstanceFromDescription reports
 * failures through `error`.
 */
#include "PluginHost.h"

namespace gyrelles::host
{

std::unique_ptr<juce::AudioPluginInstance> loadBundle(const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    auto instance = format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    return instance;
}

} // namespace gyrelles::host
