// Opens the editor of the built bundle through the VST3 interface, as a DAW does, in a real window.
#include "editor/ControlTable.h"
#include "engine/ParameterTable.h"
#include "host/PluginHost.h"
#include "instance/EditorZoom.h"
#include "support/PlugInView.h"
#include "support/XErrors.h"
#include "support/XWindows.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace
{

TEST(EditorHost, OpensAt875By500InAWindowAndCloses)
{
    gyrelles::testing::ignoreXErrors();
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_TRUE(plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    editor->setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);

    ASSERT_NE(editor->getPeer(), nullptr);
    EXPECT_EQ(editor->getWidth(), 875);
    EXPECT_EQ(editor->getHeight(), 500);

    editor->setVisible(false);
    editor->removeFromDesktop();
    plugin->editorBeingDeleted(editor.get());
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(plugin->getActiveEditor(), nullptr);
}

// The first editor of a fresh instance generates its setting once: twenty fresh instances of the
// bundle, each opened in a window while the host plays blocks (and hands the plug-in's edits back
// to it through them), end with one setting. The generation must not depend on the order in which
// pending control updates arrive.
TEST(EditorHost, TwentyFreshOpensGenerateOneSetting)
{
    gyrelles::testing::ignoreXErrors();
    std::vector<float> first;
    for (int open = 0; open < 20; ++open)
    {
        juce::String error;
        auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        std::atomic<bool> playing{true};
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, 512);
                juce::MidiBuffer midi;
                while (playing.load())
                {
                    midi.clear();
                    plugin->processBlock(buffer, midi);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
        playing = false;
        audio.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

        std::vector<float> values;
        for (auto* p : plugin->getParameters())
            values.push_back(p->getValue());
        if (open == 0)
            first = values;
        EXPECT_EQ(values, first) << "open " << open;

        editor->setVisible(false);
        editor->removeFromDesktop();
        plugin->editorBeingDeleted(editor.get());
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
}

// JUCE's hosting window never passes a size request to a fixed-size plug-in view, but other hosts
// do (IPlugView::onSize), so the test drives the plug-in view directly (support/PlugInView.h).
using gyrelles::hosttest::PlugInView;
using namespace Steinberg;

// The 191 parameter values as the plug-in would save them into the project, read from the
// component's state chunk.
std::map<std::string, double> savedParameters(juce::AudioPluginInstance& plugin)
{
    std::map<std::string, double> values;
    auto* component = static_cast<Vst::IComponent*>(plugin.getPlatformSpecificData());
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk)
        return values;
    const auto* bytes = stream.getData();
    const auto size = static_cast<std::size_t>(stream.getSize());
    const std::string chunk(bytes, size);
    const auto start = chunk.find("<?xml");
    if (start == std::string::npos)
        return values;
    const auto end = chunk.find('\0', start);
    const auto xml = juce::parseXML(juce::String(chunk.substr(start, end - start)));
    if (xml == nullptr)
        return values;
    for (auto* param : xml->getChildWithTagNameIterator("PARAM"))
        values[param->getStringAttribute("id").toStdString()] = param->getDoubleAttribute("value");
    return values;
}

void runMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// A non-default, valid value for each of the 26 bound combo boxes (an item id in the middle of
// its list, or the next one where that is the default), and for some sliders and toggles. The
// values are a setting the editor itself could produce: pulses and offsets within the lengths, a
// step size below the pitch step count.
std::map<std::string, float> nonDefaultValues()
{
    using namespace gyrelles::editor;
    std::map<std::string, float> values;
    int combos = 0;
    for (const auto& entry : controlTable())
    {
        if (entry.kind != Kind::Combo || gyrelles::parameterIndex(entry.name) < 0)
            continue;
        ++combos;
        const auto& items = *entry.items;
        const auto& parameter =
            gyrelles::parameterTable()[static_cast<std::size_t>(gyrelles::parameterIndex(entry.name))];
        std::size_t pick = items.size() / 2;
        if (static_cast<float>(items[pick].first) == parameter.defaultValue)
            pick = (pick + 1) % items.size();
        values[entry.name] = static_cast<float>(items[pick].first);
    }
    EXPECT_EQ(combos, 26);
    // Each combo box's value differs from the one next to it in the test's own table.
    values["EuclideanBeats_1"] = 8;
    values["EuclideanSteps_1"] = 3;
    values["EuclideanOffset_1"] = 2;
    const std::pair<const char*, float> others[] = {
        {"midiPitch5", 71},       {"midiPitch21", 40},        {"midiControl2", 21},  {"midiControl3", 5000},
        {"midiControl5", 40},     {"midiControl10", 55},      {"midiVolume3", 33},   {"midiControl7", 1},
        {"midiLegato_7", 1},      {"EuclideanInverted_2", 1}, {"midiQuantiser4", 1}, {"midiControl9", 0},
        {"Sequencer_Morph_X", 20}};
    for (const auto& [id, value] : others)
        values[id] = value;
    return values;
}

float normalised(const std::string& id, float value)
{
    const auto& parameter =
        gyrelles::parameterTable()[static_cast<std::size_t>(gyrelles::parameterIndex(id))];
    return parameter.isSwitch ? value : (value - parameter.minimum) / (parameter.maximum - parameter.minimum);
}

// Compares all 191 saved values against `before`; returns how many were compared.
int expectUnchanged(const std::map<std::string, double>& before, juce::AudioPluginInstance& plugin,
                    const std::string& step)
{
    const auto after = savedParameters(plugin);
    int compared = 0;
    for (const auto& parameter : gyrelles::parameterTable())
    {
        const auto b = before.find(parameter.id);
        const auto a = after.find(parameter.id);
        if (b == before.end() || a == after.end())
        {
            ADD_FAILURE() << parameter.id << " missing from the saved state, " << step;
            continue;
        }
        EXPECT_NEAR(a->second, b->second, 1.0e-4) << parameter.id << " changed by: " << step;
        ++compared;
    }
    return compared;
}

// Opens the editor, runs its message loop for a second, asks for 876 x 500 through the view,
// closes it and reopens it; after each step the saved parameters must be those from before.
void openResizeReopen(juce::AudioPluginInstance& plugin, const std::map<std::string, double>& before)
{
    PlugInView view(plugin);
    ASSERT_TRUE(view.ready());
    ASSERT_EQ(expectUnchanged(before, plugin, "connecting a controller"), 191);

    ASSERT_TRUE(view.attach());
    runMessageLoop(1000);
    expectUnchanged(before, plugin, "opening the editor");

    EXPECT_EQ(view.requestSize(876, 500), kResultTrue);
    runMessageLoop(200);
    expectUnchanged(before, plugin, "a size request of 876 x 500");

    view.release();
    runMessageLoop(100);
    expectUnchanged(before, plugin, "closing the editor");

    ASSERT_TRUE(view.attach());
    runMessageLoop(500);
    expectUnchanged(before, plugin, "reopening the editor");
    view.release();
    runMessageLoop(50);
}

TEST(EditorHost, OpeningResizingAndReopeningTheEditorChangeNoParameter)
{
    gyrelles::testing::ignoreXErrors();
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;

    // Host automation with the editor closed.
    const auto values = nonDefaultValues();
    auto& params = plugin->getParameters();
    for (const auto& [id, value] : values)
        params[gyrelles::parameterIndex(id)]->setValueNotifyingHost(normalised(id, value));
    runMessageLoop(50);
    const auto automated = savedParameters(*plugin);
    ASSERT_EQ(automated.size(), 191u);
    for (const auto& [id, value] : values)
        ASSERT_NEAR(automated.at(id), value, 1.0e-3) << id << " did not take the automated value";

    openResizeReopen(*plugin, automated);

    // A second instance restored from the first one's project state.
    juce::MemoryBlock chunk;
    plugin->getStateInformation(chunk);
    auto restored = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(restored, nullptr) << error;
    restored->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    runMessageLoop(50);
    const auto fromProject = savedParameters(*restored);
    for (const auto& [id, value] : values)
        ASSERT_NEAR(fromProject.at(id), value, 1.0e-3) << id << " was not restored";

    openResizeReopen(*restored, fromProject);
}

} // namespace

namespace
{

// The plug-in's chunk inside the component state, as XML.
std::unique_ptr<juce::XmlElement> chunkXml(juce::AudioPluginInstance& plugin)
{
    auto* component = static_cast<Vst::IComponent*>(plugin.getPlatformSpecificData());
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(stream.getData(), static_cast<int>(stream.getSize()));
}

void setChunkXml(juce::AudioPluginInstance& plugin, const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(xml, chunk);
    MemoryStream stream(chunk.getData(), static_cast<TSize>(chunk.getSize()));
    auto* component = static_cast<Vst::IComponent*>(plugin.getPlatformSpecificData());
    EXPECT_EQ(component->setState(&stream), kResultOk);
}

float savedZoom(juce::AudioPluginInstance& plugin)
{
    const auto xml = chunkXml(plugin);
    const auto* editor = xml != nullptr ? xml->getChildByName("EDITOR") : nullptr;
    return editor != nullptr ? static_cast<float>(editor->getDoubleAttribute("zoom")) : -1.0f;
}

std::pair<int, int> sizeOf(PlugInView& view)
{
    const auto rect = view.size();
    return {rect.getWidth(), rect.getHeight()};
}

std::pair<int, int> stepSize(float scale)
{
    return {gyrelles::zoom::widthAt(scale), gyrelles::zoom::heightAt(scale)};
}

} // namespace

// Every scale through the bundle's view, as hosts drive it: a project's zoom arriving while the
// editor is open (it asks the host for its new size), a host's resize that keeps the aspect ratio,
// close and reopen, and a second instance restored from the saved project; the 191 non-default
// parameters never move.
TEST(EditorHost, EveryZoomSurvivesResizeReopenAndRestoreWithoutChangingAParameter)
{
    gyrelles::testing::ignoreXErrors();
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    auto& params = plugin->getParameters();
    for (const auto& [id, value] : nonDefaultValues())
        params[gyrelles::parameterIndex(id)]->setValueNotifyingHost(normalised(id, value));
    runMessageLoop(50);
    const auto automated = savedParameters(*plugin);
    ASSERT_EQ(automated.size(), 191u);

    float previous = 1.0f;
    for (const float scale : gyrelles::zoom::kSteps)
    {
        const auto name = std::to_string(gyrelles::zoom::percent(scale)) + " %";
        {
            PlugInView view(*plugin);
            ASSERT_TRUE(view.ready());
            ASSERT_TRUE(view.attach());
            runMessageLoop(100);
            EXPECT_TRUE(view.canResize());
            EXPECT_EQ(sizeOf(view), stepSize(previous)) << name << " opened";
            previous = scale;

            // The scale set by a project loaded while the editor is open.
            auto xml = chunkXml(*plugin);
            ASSERT_NE(xml, nullptr);
            ASSERT_NE(xml->getChildByName("EDITOR"), nullptr);
            xml->getChildByName("EDITOR")->setAttribute("zoom", scale);
            setChunkXml(*plugin, *xml);
            // The editor follows at its next frame.
            for (int waited = 0; waited < 2000 && sizeOf(view) != stepSize(scale); waited += 10)
                runMessageLoop(10);
            EXPECT_EQ(sizeOf(view), stepSize(scale)) << name;
            expectUnchanged(automated, *plugin, "setting the zoom to " + name);

            // The host resizes, keeping the aspect ratio, then goes back to the step's size.
            const int wider = stepSize(scale).first + (scale < 2.0f ? 70 : -70);
            const auto proposed = view.constrained(wider, stepSize(scale).second);
            EXPECT_NEAR(static_cast<double>(proposed.getWidth()) / proposed.getHeight(), 1.75, 0.01) << name;
            EXPECT_EQ(view.requestSize(proposed.getWidth(), proposed.getHeight()), kResultTrue);
            runMessageLoop(30);
            EXPECT_EQ(sizeOf(view), std::make_pair(proposed.getWidth(), proposed.getHeight())) << name;
            EXPECT_NEAR(savedZoom(*plugin), proposed.getWidth() / 875.0f, 0.002f) << name;
            expectUnchanged(automated, *plugin, "a host's resize at " + name);
            EXPECT_EQ(view.requestSize(stepSize(scale).first, stepSize(scale).second), kResultTrue);
            runMessageLoop(30);
            EXPECT_EQ(savedZoom(*plugin), scale) << name;

            // Closed and reopened.
            view.release();
            runMessageLoop(50);
            ASSERT_TRUE(view.attach());
            runMessageLoop(100);
            EXPECT_EQ(sizeOf(view), stepSize(scale)) << name << " reopened";
            expectUnchanged(automated, *plugin, "reopening at " + name);
            view.release();
            runMessageLoop(50);
        }

        // Saved with the project and restored into a new instance.
        juce::MemoryBlock chunk;
        plugin->getStateInformation(chunk);
        auto restored = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
        ASSERT_NE(restored, nullptr) << error;
        restored->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        runMessageLoop(50);
        PlugInView view(*restored);
        ASSERT_TRUE(view.attach());
        runMessageLoop(100);
        EXPECT_EQ(sizeOf(view), stepSize(scale)) << name << " restored";
        expectUnchanged(automated, *restored, "restoring a project at " + name);
        view.release();
        runMessageLoop(50);
    }
}

// Page 1 of the bundle's editor at every zoom, pictured as the screen shows it: a click on its tab
// sent to the plug-in's X window at the zoomed place, then the window's pixels. The window has the
// zoomed size, and what it shows (the part on the 1280 x 1024 test screen) is page 1: many
// colours, and the title at the bottom in page 1's orange.
TEST(EditorHost, Page1PicturedThroughTheBundleAtEveryZoom)
{
    gyrelles::testing::ignoreXErrors();
    gyrelles::testing::XWindows x;
    ASSERT_TRUE(x.ready());
    for (const float scale : gyrelles::zoom::kSteps)
    {
        const auto name = std::to_string(gyrelles::zoom::percent(scale)) + " %";
        juce::String error;
        auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        auto xml = chunkXml(*plugin);
        ASSERT_NE(xml, nullptr);
        ASSERT_NE(xml->getChildByName("EDITOR"), nullptr);
        xml->getChildByName("EDITOR")->setAttribute("zoom", scale);
        setChunkXml(*plugin, *xml);

        PlugInView view(*plugin);
        ASSERT_TRUE(view.attach());
        runMessageLoop(150);
        const auto window = x.firstChild(view.windowHandle());
        ASSERT_NE(window, 0u) << name;
        EXPECT_EQ(x.size(window), juce::Point<int>(stepSize(scale).first, stepSize(scale).second)) << name;

        const juce::Point<float> tab(770.5f, 40.0f); // page 1's toggle, in the layout
        x.click(window, juce::roundToInt(tab.x * scale), juce::roundToInt(tab.y * scale));
        runMessageLoop(200);
        const int width = std::min(stepSize(scale).first, 1280),
                  height = std::min(stepSize(scale).second, 1024);
        const auto image = x.grab(window, width, height);
        ASSERT_TRUE(image.isValid()) << name;

        std::set<juce::uint32> colours;
        for (int py = 0; py < height; py += 3)
            for (int px = 0; px < width; px += 3)
                colours.insert(image.getPixelAt(px, py).getARGB());
        EXPECT_GT(colours.size(), 50u) << name;
        int orange = 0; // page 1's theme 0xff9933; page 0's is 0xff3300
        const auto title = juce::Rectangle<float>(287.0f, 475.0f, 300.0f, 25.0f) * scale;
        for (int py = juce::roundToInt(title.getY()); py < juce::roundToInt(title.getBottom()); ++py)
            for (int px = juce::roundToInt(title.getX()); px < juce::roundToInt(title.getRight()); ++px)
            {
                const auto c = image.getPixelAt(px, py);
                orange += c.getRed() > 235 && std::abs(c.getGreen() - 0x99) < 20 && c.getBlue() < 80 ? 1 : 0;
            }
        EXPECT_GT(orange, 20) << name;
        view.release();
        runMessageLoop(50);
    }
}
