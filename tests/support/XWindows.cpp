/*
 * Loads libX11 at run time, resolves the Xlib functions the helpers call and opens a display
 * connection of its own. The Xlib struct owns all of these, and XWindows reaches them through its
 * pointer. The methods call the resolved pointers without checking them, so ready() must be true
 * before any of them is used. firstChild() reads the window tree, click() sends a left-button
 * press and release, size() reads the window's attributes, and grab() copies the window's pixels
 * into a JUCE RGB image.
 */
#include "support/XWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace gyrelles::testing
{

struct XWindows::Xlib
{
    Xlib()
    {
        // If the load fails, every pointer stays null and ready() reports false.
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (library == nullptr)
            return;
        load(openDisplay, "XOpenDisplay");
        load(closeDisplay, "XCloseDisplay");
        load(queryTree, "XQueryTree");
        load(xFree, "XFree");
        load(sendEvent, "XSendEvent");
        load(sync, "XSync");
        load(getImage, "XGetImage");
        load(getAttributes, "XGetWindowAttributes");
        // A null name opens the display named by the DISPLAY environment variable.
        if (openDisplay != nullptr)
            display = openDisplay(nullptr);
    }
    ~Xlib()
    {
        // Checked on its own, since ready() does not require closeDisplay.
        if (display != nullptr && closeDisplay != nullptr)
            closeDisplay(display);
    }
    template <typename F> void load(F& f, const char* name) { f = reinterpret_cast<F>(dlsym(library, name)); }

    void* library = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*xFree)(void*) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long,
                        int) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
};

XWindows::XWindows() : x(std::make_unique<Xlib>()) {}
XWindows::~XWindows() = default;

bool XWindows::ready() const
{
    return x->display != nullptr && x->queryTree != nullptr && x->xFree != nullptr &&
           x->sendEvent != nullptr && x->sync != nullptr && x->getImage != nullptr &&
           x->getAttributes != nullptr;
}

unsigned long XWindows::firstChild(unsigned long parent)
{
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    // A failed query and a window with no children both give 0.
    if (x->queryTree(x->display, parent, &root, &parentOut, &children, &count) == 0 || count == 0)
        return 0;
    // XQueryTree lists children in stacking order, bottom-most first.
    const Window child = children[0];
    x->xFree(children);
    return child;
}

void XWindows::click(unsigned long window, int px, int py)
{
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        auto& b = event.xbutton;
        b.type = type;
        b.display = x->display;
        b.window = window;
        b.time = CurrentTime;
        b.x = px;
        b.y = py;
        b.same_screen = True;
        b.button = Button1;
        // The state field holds the buttons and modifiers down just before the event, and button 1
        // is down before the release.
        b.state = type == ButtonPress ? 0 : Button1Mask;
        x->sendEvent(x->display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                     &event);
        // XSync waits until the server has handled the request, so the press is processed before
        // the release is sent.
        x->sync(x->display, False);
    }
}

juce::Point<int> XWindows::size(unsigned long window)
{
    XWindowAttributes attributes{};
    if (x->getAttributes(x->display, window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

juce::Image XWindows::grab(unsigned long window, int width, int height)
{
    // All planes (~0UL) in ZPixmap format give one packed value per pixel.
    XImage* image = x->getImage(x->display, window, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), ~0UL, ZPixmap);
    if (image == nullptr)
        return {};
    juce::Image result(juce::Image::RGB, width, height, false);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
        {
            const auto p = XGetPixel(image, px, py); // a macro over the image's own functions
            // Red, green and blue come from bits 16–23, 8–15 and 0–7 of the value. For example,
            // 0x336699 becomes (0x33, 0x66, 0x99).
            result.setPixelAt(px, py,
                              juce::Colour(static_cast<juce::uint8>((p >> 16) & 0xff),
                                           static_cast<juce::uint8>((p >> 8) & 0xff),
                                           static_cast<juce::uint8>(p & 0xff)));
        }
    // Frees the XImage and its pixel data, so the JUCE image returned holds the only copy.
    XDestroyImage(image);
    return result;
}

} // namespace gyrelles::testing
