// Call sites whose work has not landed yet. The frame update and the handlers call these in their
// places; until the work behind them lands they leave the editor as it is, so every frame runs
// correctly without them.

#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;
