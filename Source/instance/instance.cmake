# The instance's side that talks to JUCE: the morph's parameter port and listener, and the stored
# states in the saved chunk. Compiled into the plug-in's shared code.
target_sources(Gyrelles PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MorphDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SavedStates.cpp)
