// "Export MIDI…" from the editor: the playing instance stays as it was, the host's last tempo and
// time signature are used (120 BPM in 4/4 when no host gave any), and the bar count stays within
// 1 to 64. That the file equals the render tool's is shown in tests/host/MidiExportTest.cpp.
#include "editor/MidiExport.h"
#include "EditorFixture.h"
#include "support/PluginRig.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

using gyrelles::testing::setPlain;

namespace
{

struct Exported
{
    double bpm = 0.0;
    int numerator = 4, denominator = 4; // as a file without a time signature means
    double lengthInQuarters = 0.0;      // up to the track's end
    int noteOns = 0;
};

Exported readExport(const std::vector<unsigned char>& bytes)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    juce::MidiFile file;
    EXPECT_TRUE(file.readFrom(in));
    Exported e;
    const auto* track = file.getTrack(0);
    for (const auto* holder : *track)
    {
        const auto& m = holder->message;
        if (m.isTempoMetaEvent())
            e.bpm = 60.0 / m.getTempoSecondsPerQuarterNote();
        if (m.isTimeSignatureMetaEvent())
            m.getTimeSignatureInfo(e.numerator, e.denominator);
        if (m.isNoteOn())
            ++e.noteOns;
    }
    e.lengthInQuarters = track->getEndTime() / file.getTimeFormat();
    return e;
}

std::vector<unsigned char> exportOf(TolvaneProcessor& playing, int bars)
{
    juce::MemoryBlock chunk;
    playing.getStateInformation(chunk);
    return gyrelles::editor::renderExport(chunk, gyrelles::editor::exportSettings(playing, bars));
}

} // namespace

TEST(MidiExport, DefaultsTo120BpmInFourFourWithoutAHost)
{
    TolvaneProcessor p;
    const auto e = readExport(exportOf(p, 8));
    EXPECT_NEAR(e.bpm, 120.0, 1.0e-6);
    EXPECT_EQ(e.numerator, 4);
    EXPECT_EQ(e.denominator, 4);
    EXPECT_GT(e.noteOns, 0);
}

// The host's play head at 97 BPM in 3/4, then one without tempo or signature and one with absurd
// ones: the last usable ones are used, and a bar is three quarter notes long.
TEST(MidiExport, UsesTheHostsLastTempoAndTimeSignature)
{
    gyrelles::testing::PluginRig rig(512);
    rig.bpm = 97.0;
    rig.playHead.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{3, 4});
    rig.block(0.0, true, 512);
    rig.playHead.info = {};
    rig.p.processBlock(rig.audio, rig.midi);
    rig.playHead.info.setBpm(0.0);
    rig.playHead.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{3, 5});
    rig.p.processBlock(rig.audio, rig.midi);
    const auto e = readExport(exportOf(rig.p, 4));
    EXPECT_NEAR(e.bpm, 97.0, 0.01);
    EXPECT_EQ(e.numerator, 3);
    EXPECT_EQ(e.denominator, 4);
    EXPECT_LE(e.lengthInQuarters, 4 * 3.0 + 0.1);
    EXPECT_GE(e.lengthInQuarters, 4 * 3.0 - 1.0);
}

TEST(MidiExport, BarCountsStayFromOneToSixtyFour)
{
    TolvaneProcessor p;
    const struct
    {
        int asked, rendered;
    } cases[] = {{1, 1}, {64, 64}, {0, 1}, {-3, 1}, {65, 64}, {8, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(gyrelles::editor::exportSettings(p, c.asked).bars, c.rendered) << c.asked;

    const auto longest = readExport(exportOf(p, 64));
    const auto shortest = readExport(exportOf(p, 1));
    EXPECT_NEAR(longest.lengthInQuarters, 64 * 4.0, 1.0);
    EXPECT_NEAR(shortest.lengthInQuarters, 4.0, 1.0);
    EXPECT_GT(longest.noteOns, 32 * shortest.noteOns);
}

namespace
{

juce::MemoryBlock chunkOf(TolvaneProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

// Everything that reaches the host from the instance.
struct HostLog : juce::AudioProcessorListener
{
    int calls = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++calls; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++calls; }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++calls; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++calls; }
};

} // namespace

class MidiExportEditor : public EditorFixture
{
protected:
    juce::MouseEvent withMods(juce::ModifierKeys mods)
    {
        const juce::Point<float> p(400.0f, 480.0f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, editor.get(),
                                editor.get(), now, p, now, 1, false);
    }
    juce::File scratch(const char* name)
    {
        return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
    }
};

// A playing instance with its own setting and stored states, exported as the user does (the menu's
// file written, a drag's file): it keeps every parameter and its saved chunk, the host hears of
// nothing, and it plays on exactly as a twin that was not exported.
TEST_F(MidiExportEditor, LeavesThePlayingInstanceAsItWas)
{
    frame(); // the first run generates the stored states
    TolvaneProcessor twin;
    {
        const auto start = chunkOf(*processor);
        twin.setStateInformation(start.getData(), static_cast<int>(start.getSize()));
    }
    gyrelles::testing::FakePlayHead head;
    head.info.setBpm(97.0);
    head.info.setIsPlaying(true);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    for (auto* p : {processor.get(), &twin})
    {
        // A setting of its own, and the morph between the stored states away from the corners.
        for (const auto& [id, value] : {std::pair{"midiSwing", 20.0f},
                                        {"EuclideanSteps_1", 7.0f},
                                        {"EuclideanBeats_1", 5.0f},
                                        {"Sequencer_Morph_X", 20.0f},
                                        {"Sequencer_Morph_Y", 70.0f}})
            setPlain(*p, id, value);
        p->morphDriver().followNow();
        const auto until = juce::Time::getMillisecondCounter() + 2000;
        while (!p->morphDriver().followed() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep(1);
        p->setPlayHead(&head);
        p->setRateAndBufferSizeDetails(48000.0, 512);
        p->prepareToPlay(48000.0, 512);
    }
    int block = 0;
    // The MIDI of the next 200 blocks of `p`, as bytes with their sample positions.
    const auto play = [&](TolvaneProcessor& p, int from)
    {
        juce::MemoryOutputStream sent;
        for (int k = from; k < from + 200; ++k)
        {
            head.info.setPpqPosition(k * 512.0 / 48000.0 * 97.0 / 60.0);
            midi.clear();
            p.processBlock(audio, midi);
            for (const auto meta : midi)
            {
                sent.writeInt(k * 512 + meta.samplePosition);
                sent.write(meta.data, static_cast<size_t>(meta.numBytes));
            }
        }
        return sent.getMemoryBlock();
    };
    EXPECT_EQ(play(*processor, block), play(twin, block));
    block += 200;
    waitForMorph();
    pump();

    const auto chunk = chunkOf(*processor);
    std::vector<float> values;
    for (auto* parameter : processor->getParameters())
        values.push_back(parameter->getValue());
    HostLog log;
    processor->addListener(&log);

    auto& exporter = editor->midiExport();
    const auto file = scratch("gyrelles-export-test.mid");
    ASSERT_TRUE(exporter.writeExport(file, 64));
    ASSERT_TRUE(exporter.writeDragFile(8).existsAsFile());
    pump();
    waitForMorph();

    processor->removeListener(&log);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(chunkOf(*processor), chunk);
    for (int i = 0; i < processor->getParameters().size(); ++i)
        EXPECT_EQ(processor->getParameters()[i]->getValue(), values[static_cast<size_t>(i)]) << i;
    const auto after = play(*processor, block);
    EXPECT_GT(after.getSize(), 0u);
    EXPECT_EQ(after, play(twin, block));
    processor->setPlayHead(nullptr);
    twin.setPlayHead(nullptr);

    // The export's copy holds the playing instance's setting: its restore morphs nothing.
    TolvaneProcessor copy;
    copy.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(copy.morphDriver().followed());
    for (int i = 0; i < processor->getParameters().size(); ++i)
        EXPECT_EQ(copy.getParameters()[i]->getValue(), values[static_cast<size_t>(i)]) << i;

    // What was written is the export of the setting, which stayed as it was.
    juce::MemoryBlock written;
    file.loadFileAsData(written);
    const auto expected = exportOf(*processor, 64);
    EXPECT_EQ(written, juce::MemoryBlock(expected.data(), expected.size()));
    file.deleteFile();
}

// The background menu's item: a submenu of bar counts with the last chosen one ticked, and the drag
// that a Ctrl-press on the background begins.
TEST_F(MidiExportEditor, TheBackgroundMenuOffersBarCountsAndTheDrag)
{
    // A right click on the background opens the menu (a window of its own).
    gyrelles::testing::ignoreXErrors();
    editor->mouseDown(withMods(juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    pump();
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());

    juce::PopupMenu menu;
    editor->midiExport().addTo(menu);
    juce::PopupMenu::MenuItemIterator items(menu);
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.getItem().text, gyrelles::editor::exportMenuText());
    ASSERT_NE(items.getItem().subMenu, nullptr);
    juce::StringArray counts;
    juce::String ticked;
    for (juce::PopupMenu::MenuItemIterator sub(*items.getItem().subMenu); sub.next();)
        if (sub.getItem().isEnabled && !sub.getItem().isSeparator)
        {
            counts.add(sub.getItem().text);
            if (sub.getItem().isTicked)
                ticked = sub.getItem().text;
        }
    EXPECT_EQ(counts.joinIntoString(","), "1 bar,2 bars,4 bars,8 bars,16 bars,32 bars,64 bars");
    EXPECT_EQ(ticked, "8 bars");

    auto& exporter = editor->midiExport();
    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(exporter.mouseDown(withMods(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))));
    EXPECT_TRUE(exporter.mouseDown(withMods(ctrl)));
    EXPECT_TRUE(exporter.mouseUp(withMods(ctrl)));

    // A drag's file is named for its bars, which stay from 1 to 64.
    EXPECT_EQ(exporter.writeDragFile(1).getFileName(), "Gyrelles 1 bar.mid");
    EXPECT_EQ(exporter.writeDragFile(100).getFileName(), "Gyrelles 64 bars.mid");
}
