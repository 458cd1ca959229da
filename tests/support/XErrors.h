#pragma once

// A DAW installs its own X error handler; without one, Xlib ends the process on the first error.
// A bare virtual X server has no window manager, so some window-manager atoms the window code asks
// for do not exist and their properties fail harmlessly. Tests that open real windows install a
// handler that ignores them.
#include <dlfcn.h>

namespace gyrelles::testing
{

inline void ignoreXErrors()
{
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

} // namespace gyrelles::testing
