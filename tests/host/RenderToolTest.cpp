// The render tool as a user meets it: a bad command line gets one message and exit code 2, a
// target that is not a regular file or cannot be written gets exit code 1 and is left as it was,
// an interrupted render leaves no file behind, and a huge or damaged input file neither stalls it
// nor takes its memory.
#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

// A Standard MIDI File with the given header fields and track chunks as they are (damage included).
void writeMidiFile(const juce::File& file, const std::vector<juce::MemoryBlock>& tracks,
                   int declaredTracks = -1, int division = 96)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    out.write("MThd", 4);
    out.writeIntBigEndian(6);
    out.writeShortBigEndian(1);
    out.writeShortBigEndian(static_cast<short>(declaredTracks < 0 ? tracks.size() : declaredTracks));
    out.writeShortBigEndian(static_cast<short>(division));
    for (const auto& track : tracks)
    {
        out.write("MTrk", 4);
        out.writeIntBigEndian(static_cast<int>(track.getSize()));
        out.write(track.getData(), track.getSize());
    }
}

juce::MemoryBlock bytes(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const int v : values)
        block.append(&v, 1);
    return block;
}

juce::String quoted(const juce::File& f)
{
    return f.getFullPathName().quoted();
}

int temporariesBeside(const juce::File& target)
{
    return target.getParentDirectory()
        .findChildFiles(juce::File::findFiles, false, target.getFileName() + ".??????")
        .size();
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
        "--tempo 3.5", // slower than a file can state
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
        "--signature 3/5",
        "--signature 0/4",
        "--signature 65/4",
        "--signature 4",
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

// Writing over the input would replace it with the render's output: the same file under any name
// (the same path, a symbolic link, a hard link, another spelling of the path) is refused.
TEST(RenderTool, AnOutputThatIsTheInputIsRefused)
{
    const auto input = scratch("own-input.mid");
    writeMidiFile(input, {bytes({0, 0x90, 60, 100, 96, 0x80, 60, 0, 0, 0xff, 0x2f, 0})});
    const auto original = [&]
    {
        juce::MemoryBlock b;
        input.loadFileAsData(b);
        return b;
    }();
    const auto link = scratch("own-input-link.mid"), hardLink = scratch("own-input-hard.mid");
    link.deleteFile();
    hardLink.deleteFile();
    ASSERT_EQ(::symlink(input.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::link(input.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    const juce::String outs[] = {input.getFullPathName(), link.getFullPathName(), hardLink.getFullPathName(),
                                 input.getParentDirectory().getFullPathName() + "/./../" +
                                     input.getParentDirectory().getFileName() + "/own-input.mid"};
    for (const auto& out : outs)
    {
        const auto result = run(tool() + " --bars 1 --input " + quoted(input) + " --out " + out.quoted());
        EXPECT_EQ(result.exitCode, 1) << out << "\n" << result.output;
        EXPECT_TRUE(result.output.contains("is the input file")) << out << "\n" << result.output;
        juce::MemoryBlock now;
        input.loadFileAsData(now);
        EXPECT_EQ(now, original) << out;
        EXPECT_EQ(temporariesBeside(input), 0) << out;
    }
    EXPECT_TRUE(link.isSymbolicLink());
}

// Ctrl-C, a closed terminal, kill and a file-size limit end a render under way: the temporary file
// goes with it, the old target stays, and the tool still ends by the signal (a shell sees why).
TEST(RenderTool, ASignalDuringARenderLeavesNoTemporaryFile)
{
    const auto target = scratch("interrupted.mid");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        target.replaceWithText("the old file");
        const std::string toolPath = GYRELLES_RENDER_TOOL, bundle = GYRELLES_BUNDLE,
                          out = target.getFullPathName().toStdString();
        std::vector<std::string> args{toolPath,  "--plugin", bundle,  "--bars", "100000",
                                      "--block", "16",       "--out", out};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, signal); // as from an interactive shell, whatever this test inherited
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, toolPath.c_str(), &files, &attributes, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);

        for (int waited = 0; waited < 600 && temporariesBeside(target) == 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(temporariesBeside(target), 1) << "no render under way";
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // into the render
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
        EXPECT_EQ(temporariesBeside(target), 0) << "signal " << signal;
        EXPECT_EQ(target.loadFileAsString(), "the old file") << "signal " << signal;
    }

    // The file-size limit met by a write: SIGXFSZ, not ignored this time.
    target.replaceWithText("the old file");
    const auto result = run("ulimit -f 1; " + tool() + " --bars 64 --out " + quoted(target) +
                            " >/dev/null; echo \"status $?\"");
    EXPECT_TRUE(result.output.contains("status " + juce::String(128 + SIGXFSZ))) << result.output;
    EXPECT_EQ(temporariesBeside(target), 0);
    EXPECT_EQ(target.loadFileAsString(), "the old file");
}

// A 60 MB input (15 million notes at one tick) was held whole as JUCE's sequence, about 50 bytes
// per byte of the file: 3 GB, and under a memory limit an uncaught std::bad_alloc. It is now read
// as it plays, and renders under a limit of 1 GB of address space.
TEST(RenderTool, ALargeInputRendersUnderAMemoryLimit)
{
    const auto input = scratch("sixty-megabytes.mid");
    {
        constexpr int kNotes = 15000000;
        std::vector<char> track(static_cast<size_t>(kNotes) * 4);
        for (size_t i = 0; i < track.size(); i += 4)
        {
            track[i] = 0;
            track[i + 1] = static_cast<char>(0x90);
            track[i + 2] = static_cast<char>(i / 4 % 128);
            track[i + 3] = 64;
        }
        juce::MemoryBlock block(track.data(), track.size());
        writeMidiFile(input, {block});
    }
    const auto result =
        run("ulimit -v 1048576; " + tool() + " --bars 1 --input " + quoted(input) + " --out " +
                quoted(scratch("sixty-megabytes-out.mid")) + " 2>&1 | tail -c 2000",
            300000);
    EXPECT_TRUE(result.output.contains("input: 15000000 events")) << result.output;
    EXPECT_TRUE(result.output.contains("Wrote")) << result.output;
    input.deleteFile();
}

// An --input that is not a regular file: a FIFO without a writer blocked the tool for ever, and a
// device was read without end. Both are refused at once.
TEST(RenderTool, InputsThatAreNotRegularFilesAreRefused)
{
    const auto fifo = scratch("no-writer.fifo");
    fifo.deleteFile();
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    for (const auto& input : {fifo.getFullPathName(), juce::String("/dev/zero")})
    {
        const auto result = run("timeout 30 " + tool() + " --bars 1 --input " + input.quoted() + " --out " +
                                quoted(scratch("not-regular-out.mid")));
        EXPECT_EQ(result.exitCode, 1) << input << "\n" << result.output;
        EXPECT_TRUE(result.output.contains("is not a regular file")) << input << "\n" << result.output;
    }
    fifo.deleteFile();
}

// A file whose tracks break off was read up to the damage and played ("input: 0 events", exit
// code 0): a damaged file is now named as such, with exit code 1, and nothing is written.
TEST(RenderTool, ADamagedInputIsReported)
{
    const auto good = bytes({0, 0x90, 60, 100, 96, 0x80, 60, 0});
    struct Case
    {
        const char* what;
        std::vector<juce::MemoryBlock> tracks;
        int declared;
    };
    const Case cases[] = {
        {"a note cut off by the end of its track", {bytes({0, 0x90, 60, 100, 96, 0x80, 60})}, -1},
        {"a status byte where a data byte belongs", {bytes({0, 0x90, 60, 100, 96, 0x80, 0x90, 0})}, -1},
        {"data without a status", {bytes({0, 60, 100})}, -1},
        {"a meta event longer than its track", {bytes({0, 0xff, 0x01, 0x40, 'a'})}, -1},
        {"a delta time of five bytes", {bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})}, -1},
        {"a track missing", {good}, 2},
    };
    const auto input = scratch("damaged.mid"), out = scratch("damaged-out.mid");
    for (const auto& c : cases)
    {
        writeMidiFile(input, c.tracks, c.declared);
        out.deleteFile();
        const auto result = run(tool() + " --bars 1 --input " + quoted(input) + " --out " + quoted(out));
        EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.output;
        EXPECT_TRUE(result.output.contains("is damaged")) << c.what << "\n" << result.output;
        EXPECT_FALSE(out.exists()) << c.what;
    }
    // A track chunk said to run past the end of the file.
    {
        writeMidiFile(input, {good});
        juce::MemoryBlock data;
        input.loadFileAsData(data);
        data[21] = 100; // the track's length, low byte: 100 bytes where 8 are
        input.replaceWithData(data.getData(), data.getSize());
        const auto result = run(tool() + " --bars 1 --input " + quoted(input) + " --out " + quoted(out));
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_TRUE(result.output.contains("is damaged")) << result.output;
    }
}

// --out a symbolic link: the link's target is written and the link stays; the target keeps its
// permissions (0600). A hard link: the name given gets the new file, the file's other names keep
// the old content (the render renames a new file over the name), as the README says.
TEST(RenderTool, AnOutputThroughLinksKeepsTheLinkAndThePermissions)
{
    const auto target = scratch("private.mid"), link = scratch("private-link.mid"),
               other = scratch("private-other-name.mid");
    for (const auto& f : {target, link, other})
        f.deleteFile();
    target.replaceWithText("the old file");
    ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(::symlink("private.mid", link.getFullPathName().toRawUTF8()),
              0); // relative, as users make them
    const auto viaLink = run(tool() + " --bars 1 --out " + quoted(link));
    EXPECT_EQ(viaLink.exitCode, 0) << viaLink.output;
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(link.getLinkedTarget(), target);
    EXPECT_TRUE(target.loadFileAsString().startsWith("MThd"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    target.replaceWithText("the old file"); // a new file: 0600 again
    ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(::link(target.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    const auto viaName = run(tool() + " --bars 1 --out " + quoted(target));
    EXPECT_EQ(viaName.exitCode, 0) << viaName.output;
    EXPECT_TRUE(target.loadFileAsString().startsWith("MThd"));
    EXPECT_EQ(other.loadFileAsString(), "the old file");
    ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
