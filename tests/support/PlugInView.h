#pragma once

// The bundle's editor as a VST3 host drives it: an edit controller of the test's own, connected
// to a loaded component, and its IPlugView attached to a window of the test's with a frame that
// offers the Linux run loop the plug-in's window code needs. Each step of the view's life can be
// taken on its own (attached, removed with the view kept, released), as hosts do.
#include <juce_gui_basics/juce_gui_basics.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gyrelles::hosttest
{

// The run loop the plug-in's window code registers its file descriptors with; they are served by
// the test's own message loop (the host's UI thread).
class FrameWithRunLoop : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    ~FrameWithRunLoop()
    {
        for (const auto& entry : eventHandlers)
            juce::LinuxEventLoop::unregisterFdCallback(entry.first);
    }

    // As a host does: its window takes the size the view asks for, then the view is told.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return Steinberg::kInvalidArgument;
        if (onResize)
            onResize(newSize->getWidth(), newSize->getHeight());
        return view->onSize(newSize);
    }
    std::function<void(int, int)> onResize;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return Steinberg::kInvalidArgument;
        auto& handlers = eventHandlers[fd];
        if (handlers.empty())
            juce::LinuxEventLoop::registerFdCallback(fd,
                                                     [this](int descriptor)
                                                     {
                                                         const auto copy = eventHandlers[descriptor];
                                                         for (auto* h : copy)
                                                             h->onFDIsSet(descriptor);
                                                     });
        handlers.push_back(handler);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        for (auto it = eventHandlers.begin(); it != eventHandlers.end();)
        {
            auto& handlers = it->second;
            handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
            if (handlers.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback(it->first);
                it = eventHandlers.erase(it);
            }
            else
                ++it;
        }
        return Steinberg::kResultTrue;
    }

    // The plug-in's window code uses file descriptors only.
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kResultTrue;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;
        if (iidEqual(iid, Steinberg::IPlugFrame::iid) || iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Steinberg::IPlugFrame*>(this);
            return Steinberg::kResultOk;
        }
        if (iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
        {
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

private:
    std::map<int, std::vector<Steinberg::Linux::IEventHandler*>> eventHandlers;
};

class PlugInView
{
public:
    // `bundle` is the one `plugin` was loaded from.
    explicit PlugInView(juce::AudioPluginInstance& plugin,
                        const juce::File& bundle = juce::File(GYRELLES_BUNDLE))
    {
        using namespace Steinberg;
        component = static_cast<Vst::IComponent*>(plugin.getPlatformSpecificData());
        const auto library =
            bundle.getChildFile("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");
        module = dlopen(library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
        if (module == nullptr || component == nullptr)
            return;
        using GetFactory = IPluginFactory* (*)();
        auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
        if (getFactory == nullptr)
            return;
        IPluginFactory* factory = getFactory();
        TUID controllerClass{};
        void* created = nullptr;
        if (component->getControllerClassId(controllerClass) == kResultOk &&
            factory->createInstance(controllerClass, Vst::IEditController::iid, &created) == kResultOk)
        {
            controller = static_cast<Vst::IEditController*>(created);
            controller->initialize(nullptr);
            // Connecting the controller to the loaded component hands it that component's processor.
            if (component->queryInterface(Vst::IConnectionPoint::iid,
                                          reinterpret_cast<void**>(&componentPoint)) == kResultOk &&
                controller->queryInterface(Vst::IConnectionPoint::iid,
                                           reinterpret_cast<void**>(&controllerPoint)) == kResultOk)
                controllerPoint->connect(componentPoint);
        }
        factory->release();
    }

    ~PlugInView()
    {
        release();
        if (controllerPoint != nullptr)
        {
            controllerPoint->disconnect(componentPoint);
            controllerPoint->release();
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (module != nullptr)
            dlclose(module);
    }

    bool ready() const { return controller != nullptr && controllerPoint != nullptr; }
    Steinberg::Vst::IEditController* editController() const { return controller; }
    // The window the view is attached to (null when it is not).
    juce::Component* hostWindow() const { return window.get(); }

    // Creates the view (unless one is kept) and attaches it to a new window, with its top left
    // corner at (x, y) of the screen.
    bool attach(int x = 0, int y = 0)
    {
        if (view == nullptr)
            view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr)
            return false;
        window = std::make_unique<juce::Component>();
        window->setBounds(x, y, 875, 500);
        frame.onResize = [this](int width, int height)
        {
            if (window != nullptr)
                window->setSize(width, height);
        };
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        view->setFrame(&frame);
        return view->attached(window->getWindowHandle(), Steinberg::kPlatformTypeX11EmbedWindowID) ==
               Steinberg::kResultOk;
    }

    // A host's size request (IPlugView::onSize), and the size the view reports.
    Steinberg::tresult requestSize(int width, int height)
    {
        window->setSize(width, height);
        Steinberg::ViewRect rect{0, 0, width, height};
        return view->onSize(&rect);
    }
    // What the view makes of a size the host proposes (IPlugView::checkSizeConstraint).
    Steinberg::ViewRect constrained(int width, int height)
    {
        Steinberg::ViewRect rect{0, 0, width, height};
        view->checkSizeConstraint(&rect);
        return rect;
    }
    bool canResize() { return view->canResize() == Steinberg::kResultTrue; }
    Steinberg::ViewRect size()
    {
        Steinberg::ViewRect rect{};
        view->getSize(&rect);
        return rect;
    }

    // The X window the view is attached to (0 when none is).
    unsigned long windowHandle() const
    {
        return window != nullptr
                   ? static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window->getWindowHandle()))
                   : 0;
    }

    // IPlugView::removed(); the view itself is kept, as some hosts keep a closed editor's view.
    void remove()
    {
        if (view != nullptr && window != nullptr)
            view->removed();
        window.reset();
    }

    // Removes the view if it is attached and releases it.
    void release()
    {
        remove();
        if (view != nullptr)
        {
            view->setFrame(nullptr);
            view->release();
            view = nullptr;
        }
    }

private:
    void* module = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    FrameWithRunLoop frame;
    std::unique_ptr<juce::Component> window;
};

} // namespace gyrelles::hosttest
