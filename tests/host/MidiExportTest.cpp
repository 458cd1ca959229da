// The editor's MIDI export and the render tool play through one renderer (Source/render): for the
// same setting, tempo and bars the exported file is the tool's file, byte for byte, although the
// export plays a copy of the instance and the tool the built bundle through JUCE's VST3 hosting.
// The Ardour test (tests/ardour) compares the tool's notes with what Ardour records from the
// bundle, so the export, the tool and a DAW agree.
#include "editor/MidiExport.h"
#include "support/PluginRig.h"

#include <gtest/gtest.h>

TEST(MidiExport, EqualsTheRenderToolsFile)
{
    const struct
    {
        const char* id;
        float value;
    } setting[] = {
        {"midiSwing", 20.0f}, {"EuclideanSteps_1", 7.0f}, {"EuclideanBeats_1", 5.0f}, {"midiControl8", 0.0f}};
    gyrelles::testing::PluginRig rig(512);
    const auto file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("gyrelles-export-tool.mid");
    juce::StringArray command{
        GYRELLES_RENDER_TOOL,  "--plugin", GYRELLES_BUNDLE, "--bars", "8", "--tempo", "97", "--out",
        file.getFullPathName()};
    for (const auto& s : setting)
    {
        gyrelles::testing::setPlain(rig.p, s.id, s.value);
        command.addArray(juce::StringArray{"--set", juce::String(s.id) + "=" + juce::String(s.value)});
    }
    rig.bpm = 97.0;
    rig.block(0.0, true, 512); // the host's tempo, which the export takes
    juce::MemoryBlock chunk;
    rig.p.getStateInformation(chunk);
    const auto exported = gyrelles::editor::renderExport(chunk, gyrelles::editor::exportSettings(rig.p, 8));

    file.deleteFile();
    juce::ChildProcess tool;
    ASSERT_TRUE(tool.start(command));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(60000));
    ASSERT_EQ(tool.getExitCode(), 0u) << output;
    juce::MemoryBlock rendered;
    ASSERT_TRUE(file.loadFileAsData(rendered));
    EXPECT_GT(rendered.getSize(), 100u);
    EXPECT_EQ(juce::MemoryBlock(exported.data(), exported.size()), rendered) << output;
    file.deleteFile();
}
