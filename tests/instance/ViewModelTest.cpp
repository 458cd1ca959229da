// The instance's view model over a plain parameter port: what it derives is a function of the
// parameters, whatever it was asked before.

#include "instance/ViewModel.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gyrelles;

namespace
{

struct Port : ParameterPort
{
    std::vector<float> values;
    Port()
    {
        for (const auto& entry : parameterTable())
            values.push_back(entry.defaultValue);
    }
    float value(int index) const override { return values[static_cast<std::size_t>(index)]; }
    void write(int index, float plainValue) override { values[static_cast<std::size_t>(index)] = plainValue; }
    void set(const char* id, float v) { values[static_cast<std::size_t>(parameterIndex(id))] = v; }
};

// Two sequencers asking for pitches, a ping-pong path over seven steps with one killed.
void playingSetting(Port& p)
{
    p.set("EuclideanType_1", 4);
    p.set("EuclideanBeats_1", 16);
    p.set("EuclideanSteps_1", 5);
    p.set("EuclideanType_2", 2);
    p.set("EuclideanBeats_2", 12);
    p.set("EuclideanSteps_2", 7);
    p.set("midiControl4", 3);
    p.set("midiControl2", 7);
    p.set("midiSequencer3", 1);
}

bool sameFigures(const ViewModel::Cycles& a, const ViewModel::Cycles& b)
{
    return a.pitch == b.pitch && a.lengths.LCM == b.lengths.LCM &&
           a.lengths.LCM_PitchPlus == b.lengths.LCM_PitchPlus &&
           a.lengths.BeatCount1 == b.lengths.BeatCount1 && a.lengths.Remainder1 == b.lengths.Remainder1 &&
           a.lengths.BeatCount2 == b.lengths.BeatCount2 && a.lengths.Remainder2 == b.lengths.Remainder2;
}

// A model that derived the figures of other settings first (each earlier step a setting the
// user passed through) ends with the figures and texts of a model asked only once.
TEST(ViewModel, CycleFiguresDependOnTheParametersOnly)
{
    const std::vector<std::function<void(Port&)>> before = {
        [](Port& p) { p.set("EuclideanType_2", 1); },    [](Port& p) { p.set("midiControl4", 1); },
        [](Port& p) { p.set("midiSequencer3", 0); },     [](Port& p) { p.set("stepSize", 3); },
        [](Port& p) { p.set("midiVelocityMute_2", 1); },
    };
    Port final;
    playingSetting(final);
    ViewModel fresh;
    const auto expected = fresh.cycles(final);
    const auto expectedTexts = fresh.viewerTexts(final, true, 0);
    EXPECT_TRUE(expected.pitch.LCM_PP_verified);
    EXPECT_GT(expected.pitch.stepsInSequence, 0);

    ViewModel travelled;
    Port p;
    playingSetting(p);
    for (const auto& change : before)
    {
        change(p);
        travelled.cycles(p);
        travelled.viewerTexts(p, true, 0);
    }
    EXPECT_TRUE(sameFigures(travelled.cycles(final), expected));
    EXPECT_EQ(travelled.viewerTexts(final, true, 0), expectedTexts);
}

TEST(ViewModel, ViewerTextsFollowIncludePitchAndTheRandomPath)
{
    Port p;
    playingSetting(p);
    ViewModel model;
    const auto withPitch = model.viewerTexts(p, true, 120);
    EXPECT_NE(withPitch[0].find("[ 120 BPM ]"), std::string::npos);
    EXPECT_NE(withPitch[2].find("Current Pitch Sequence ["), std::string::npos);
    const auto without = model.viewerTexts(p, false, 0);
    EXPECT_EQ(without[1], "\t");
    EXPECT_EQ(without[2], "\t");
    p.set("midiControl4", 9);
    EXPECT_EQ(model.viewerTexts(p, true, 0)[2], "Current Pitch Sequence [ 1 notes ] Length is 1  x 16ths ");
}

} // namespace
