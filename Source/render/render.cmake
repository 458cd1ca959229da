# The offline render: a processor played with a steady transport into a Standard MIDI File, for the
# render tool and the editor's MIDI export. It drives a juce::AudioProcessor, so it is compiled into
# the plug-in's shared code beside the instance's JUCE side, below the editor that uses it.
target_sources(Gyrelles PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MidiFileWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OfflineRender.cpp)
