// The render tool as a user meets it: a bad command line gets one message and exit code 2, a
// target that is not a regular file or cannot be written gets exit code 1 and is left as it was,
// and a huge input file does not stall it.
#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace
{

struct Result
{
    int exitCode;
    juce::String output;
};

Result run(const juce::String& shellCommand, int timeoutMs = 120000)
{
    juce::ChildProcess process;
    EXPECT_TRUE(process.start(juce::StringArray{"/bin/sh", "-c", shellCommand}));
    const auto output = process.readAllProcessOutput();
    EXPECT_TRUE(process.waitForProcessToFinish(timeoutMs)) << shellCommand; // a hang guard
    return {static_cast<int>(process.getExitCode()), output};
}

juce::String tool()
{
    return juce::String(GYRELLES_RENDER_TOOL).quoted() + " --plugin " +
           juce::String(GYRELLES_BUNDLE).quoted();
}

juce::File scratch(const char* name)
{
    auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("gyrelles-render-test");
    dir.createDirectory();
    return dir.getChildFile(name);
}

} // namespace

TEST(RenderTool, BadCommandLinesAreRefused)
{
    const char* lines[] = {
        "--bars -1",
        "--bars abc",
        "--bars 1e12",
        "--bars 100001",
        "--bars 2.5",
        "--tempo 0",
        "--tempo nan",
        "--tempo 1000",
        "--rate 100",
        "--block 10000000",
        "--block 0",
        "--set midiSwing=notanumber",
        "--set midiSwing=nan",
        "--set midiSwing=35",
        "--set midiControl9=0.5",
        "--set noSuchId=1",
        "--set midiSwing",
        "--frobnicate 1",
        "--bars",
    };
    const auto out = scratch("refused.mid");
    out.deleteFile();
    for (const auto* line : lines)
    {
        const auto result = run(tool() + " " + line + " --out " + out.getFullPathName().quoted());
        EXPECT_EQ(result.exitCode, 2) << line << "\n" << result.output;
        EXPECT_TRUE(result.output.startsWith("gyrelles_render: ")) << line << "\n" << result.output;
        EXPECT_FALSE(out.exists()) << line;
    }
}

TEST(RenderTool, TargetsThatAreNotRegularFilesAreLeftAlone)
{
    const auto dir = scratch("a-directory.mid");
    dir.createDirectory();
    for (const auto& target : {dir.getFullPathName(), juce::String("/dev/null")})
    {
        const auto result = run(tool() + " --bars 1 --out " + target.quoted());
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_TRUE(result.output.contains("is not a regular file")) << result.output;
    }
    EXPECT_TRUE(dir.isDirectory());
    EXPECT_TRUE(juce::File("/dev/null").exists());
}

// A disk that fills up during the render (here a file-size limit): the error is reported, the
// old file stays, and no temporary file is left beside it.
TEST(RenderTool, WriteErrorsAreReportedAndTheOldFileStays)
{
    const auto target = scratch("full-disk.mid");
    target.replaceWithText("the old file");
    const auto result = run("trap '' XFSZ; ulimit -f 1; exec " + tool() + " --bars 64 --out " +
                            target.getFullPathName().quoted() + " 2>&1 | tail -c 2000");
    EXPECT_TRUE(result.output.contains("cannot write")) << result.output;
    EXPECT_FALSE(result.output.contains("Wrote")) << result.output;
    EXPECT_EQ(target.loadFileAsString(), "the old file");
    EXPECT_EQ(
        target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "full-disk.mid.*").size(),
        0);

    const auto ok = run(tool() + " --bars 1 --out " + target.getFullPathName().quoted());
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_TRUE(
        ok.output.contains("191 parameters (plus the host's Bypass and 2,080 MIDI-controller mappings"));
    juce::FileInputStream in(target);
    juce::MidiFile written;
    ASSERT_TRUE(written.readFrom(in));
    EXPECT_EQ(written.getNumTracks(), 1);
    EXPECT_GT(written.getTrack(0)->getNumEvents(), 4);
}

// 1,000,000 notes at one tick: reading the file paired note-ons with note-offs in quadratic time
// and the block's buffer was filled by quadratic insertion; the tool hung.
TEST(RenderTool, AMillionEventsAtOneTick)
{
    const auto input = scratch("million.mid");
    {
        juce::MemoryOutputStream track;
        for (int i = 0; i < 1000000; ++i)
        {
            track.writeByte(0); // delta 0
            track.writeByte(static_cast<char>(0x90));
            track.writeByte(static_cast<char>(i % 128));
            track.writeByte(64);
        }
        juce::FileOutputStream out(input);
        out.setPosition(0);
        out.truncate();
        const char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, static_cast<char>(0xc0)};
        out.write(header, sizeof(header));
        out.write("MTrk", 4);
        out.writeIntBigEndian(static_cast<int>(track.getDataSize()));
        out.write(track.getData(), track.getDataSize());
    }
    const auto result = run(tool() + " --bars 1 --input " + input.getFullPathName().quoted() + " --out " +
                                scratch("million-out.mid").getFullPathName().quoted() + " | tail -c 2000",
                            300000);
    EXPECT_TRUE(result.output.contains("Wrote")) << result.output;
    EXPECT_TRUE(result.output.contains("were not passed")) << result.output;
}
