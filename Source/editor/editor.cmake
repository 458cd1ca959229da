# The editor: shell, control and layout tables, page logic, background and handler hooks.
target_sources(Gyrelles PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Background.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComboIdAttachment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandlerHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Visibility.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../state/PageState.cpp)
