#pragma once

// Connects an instance's morph (MorphInstance) to its parameters, from any thread.
//
// The instance's data (the stored states, the indicator, the options, what the morph last
// applied) is guarded by one small per-instance mutex, held only for pure data work: never while a
// parameter is written or the host is called. A morph step therefore computes its targets under
// the mutex into a Batch (a parameter port that collects its writes) and writes them after
// releasing it.
//
// The morph follows its three parameters (the morph position and the sensitivity) from a thread
// of the instance's own that polls them, so it follows host automation whether or not an editor
// exists, whether or not anyone runs the plug-in's messages, and without any work on the audio
// thread. Its writes come from that thread, so a VST3 host receives them as output parameter
// changes of its next process call rather than as edits from an unexpected thread. An editor's
// gestures (the pad, the animation) run the same steps on the message thread.
//
// A restore may overlap a step whose writes are under way. A restore epoch orders the two without
// either side waiting for the other: the restore raises the epoch (odd while it runs) and records
// the values it sets before it writes any parameter; a step that began under another epoch writes
// nothing more, and a write that overlapped the change is replaced by the restored value.
//
// The pad's drag and the animation hold a change gesture on the two morph position parameters for
// as long as they move them, so a host records the movement as one touch and suspends its own
// automation of them meanwhile.

#include "engine/ParameterTable.h"
#include "instance/MorphInstance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gyrelles
{

class MorphDriver : public ParameterPort
{
public:
    // Fills the instance's three states from the parameters' current values, counts the current
    // morph position as applied and starts following the morph parameters.
    MorphDriver(juce::AudioProcessorValueTreeState&, MorphInstance&);
    ~MorphDriver() override;

    // Direct access, for a caller that runs alone (tests, tools): reads the parameters' plain
    // values and writes each change at once.
    float value(int index) const override;
    void write(int index, float plainValue) override;

    MorphInstance& instance() { return morph; }

    // Holds the instance's data for pure data work (reading or setting states and options).
    std::unique_lock<std::mutex> lockData() { return std::unique_lock<std::mutex>(mutex); }

    // A parameter port that holds the data lock while it lives and collects the writes; they are
    // made when it is finished (or destroyed), after the lock is released.
    class Batch : public ParameterPort
    {
    public:
        explicit Batch(MorphDriver&);
        ~Batch() override { finish(); }
        float value(int index) const override;
        void write(int index, float plainValue) override;
        // Releases the lock and writes what was collected, unless a restore began meanwhile.
        void finish();

        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        friend class MorphDriver;
        MorphDriver& driver;
        std::unique_lock<std::mutex> lock;
        std::array<float, kNumParameters> pending{};
        std::array<bool, kNumParameters> isPending{};
        std::array<int, kNumParameters> order{};
        int count = 0;
        unsigned epoch = 0;
        bool finished = false;
    };

    // Lets the morph follow a change of its parameters now (any thread); returns whether it did.
    bool followNow();
    // Whether the morph has followed every change of its parameters and written what it computed.
    bool followed();
    // A restored project: its morph position counts as applied.
    void stateRestored();

    // The restore's side of the epoch: `normalised` holds every parameter's restored value; the
    // parameters are written between the two calls, and `whole` (pure data work on the instance)
    // runs under the lock at the end.
    void beginRestore(const std::array<float, kNumParameters>& normalised);
    template <typename Work> void endRestore(Work&& whole)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        whole();
        morph.positionApplied(*this);
        epoch.fetch_add(1);
    }

    // Who holds the change gesture on the morph position parameters (message thread).
    enum class Holder
    {
        Drag,
        Animation
    };
    void holdGesture(Holder, bool held);
    bool gestureHeld() const { return dragHeld.load() || animationHeld.load(); }

    // How often the instance's own thread looks at the morph parameters.
    static constexpr int kPollMilliseconds = 15;

private:
    void writeNormalised(int index, float normalised);
    void repair(int index);
    void pollLoop();

    juce::AudioProcessorValueTreeState& state;
    MorphInstance& morph;
    std::array<juce::RangedAudioParameter*, kNumParameters> parameters{};
    std::array<std::atomic<float>*, kNumParameters> raw{};
    std::atomic<bool> dragHeld{false}, animationHeld{false};

    std::mutex mutex; // the instance's data, and the two members below
    std::array<float, kNumParameters> restoredValues{};
    std::atomic<unsigned> epoch{0}; // odd while a restore runs
    std::atomic<int> writing{0};    // batches whose writes are under way

    std::mutex pollMutex;
    std::condition_variable pollWake;
    bool stopping = false;
    std::thread poller;

    JUCE_DECLARE_NON_COPYABLE(MorphDriver)
};

} // namespace gyrelles
