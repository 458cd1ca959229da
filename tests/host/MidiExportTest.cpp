// The editor's MIDI export and the render tool play through one renderer (Source/render): for the
// same setting, tempo and bars the exported file is the tool's file, byte for byte, although the
// export plays a copy of the instance and the tool the built bundle through JUCE's VST3 hosting.
// The Ardour test (tests/ardour) compares the tool's notes with what Ardour records from the
// bundle, so the export, the tool and a DAW agree.
#include "editor/MidiExport.h"
#include "support/PluginRig.h"

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock renderToolFile(const juce::StringArray& options)
{
    const auto file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("gyrelles-export-tool.mid");
    file.deleteFile();
    juce::StringArray command{GYRELLES_RENDER_TOOL, "--plugin", GYRELLES_BUNDLE, "--out",
                              file.getFullPathName()};
    command.addArray(options);
    juce::ChildProcess tool;
    EXPECT_TRUE(tool.start(command));
    const auto output = tool.readAllProcessOutput();
    EXPECT_TRUE(tool.waitForProcessToFinish(60000));
    EXPECT_EQ(tool.getExitCode(), 0u) << output;
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    file.deleteFile();
    return bytes;
}

} // namespace

// The host's tempo and time signature as a play head gave them, and the bars of the export, for a
// setting of its own; the tool is given the same on its command line.
TEST(MidiExport, EqualsTheRenderToolsFile)
{
    const struct
    {
        const char* id;
        float value;
    } setting[] = {
        {"midiSwing", 20.0f}, {"EuclideanSteps_1", 7.0f}, {"EuclideanBeats_1", 5.0f}, {"midiControl8", 0.0f}};
    const struct
    {
        double bpm;
        int numerator, denominator, bars;
    } cases[] = {{97.0, 4, 4, 8}, {133.0, 3, 4, 5}, {120.0, 7, 8, 1}, {61.5, 4, 4, 64}};
    for (const auto& c : cases)
    {
        gyrelles::testing::PluginRig rig(512);
        juce::StringArray options{
            "--bars",      juce::String(c.bars),
            "--tempo",     juce::String(c.bpm),
            "--signature", juce::String(c.numerator) + "/" + juce::String(c.denominator)};
        for (const auto& s : setting)
        {
            gyrelles::testing::setPlain(rig.p, s.id, s.value);
            options.addArray(juce::StringArray{"--set", juce::String(s.id) + "=" + juce::String(s.value)});
        }
        rig.bpm = c.bpm;
        rig.playHead.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{c.numerator, c.denominator});
        rig.block(0.0, true, 512);
        juce::MemoryBlock chunk;
        rig.p.getStateInformation(chunk);
        const auto exported =
            gyrelles::editor::renderExport(chunk, gyrelles::editor::exportSettings(rig.p, c.bars));

        const auto rendered = renderToolFile(options);
        EXPECT_GT(rendered.getSize(), 60u);
        EXPECT_EQ(juce::MemoryBlock(exported.data(), exported.size()), rendered)
            << options.joinIntoString(" ");

        // The file holds the bars asked for: no note starts on the next bar's downbeat, and every
        // note has ended by the end of the last bar.
        juce::MidiFile file;
        juce::MemoryInputStream in(exported.data(), exported.size(), false);
        ASSERT_TRUE(file.readFrom(in));
        const double end = c.bars * c.numerator * 4.0 / c.denominator * file.getTimeFormat();
        int notes = 0, sounding = 0;
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* event : *file.getTrack(t))
            {
                if (event->message.isNoteOn())
                {
                    ++notes;
                    ++sounding;
                    EXPECT_LT(event->message.getTimeStamp(), end) << options.joinIntoString(" ");
                }
                else if (event->message.isNoteOff())
                {
                    --sounding;
                    EXPECT_LE(event->message.getTimeStamp(), end) << options.joinIntoString(" ");
                }
            }
        EXPECT_GT(notes, 0);
        EXPECT_EQ(sounding, 0) << options.joinIntoString(" ");
    }
}
