# The editor: shell, control and layout tables, page logic, frame update, drawing and handlers.
target_sources(Gyrelles PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Accessibility.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Background.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComboIdAttachment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandlerHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TitledComboBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Visibility.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameUpdate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Drawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageBlocks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LiveChecks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SequenceCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Randomiser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParallelCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MorphPad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mouse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Zoom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Analysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Pending.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MidiExport.cpp)

# The rhythm analysis reads the embedded rhythm-relation data set, so the plug-in carries it.
target_link_libraries(Gyrelles PUBLIC gyrelles_dataset)
