#include "engine/devices/writehooks.h"

namespace corvanth::engine {

namespace {

std::function<void()> &writingHook()
{
    static std::function<void()> h;
    return h;
}

std::function<void()> &closingHook()
{
    static std::function<void()> h;
    return h;
}

std::function<void()> &erasingHook()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void setWhileWriting(std::function<void()> hook)
{
    writingHook() = std::move(hook);
}

void runWhileWriting()
{
    if (writingHook())
        writingHook()();
}

void setWhileClosing(std::function<void()> hook)
{
    closingHook() = std::move(hook);
}

void runWhileClosing()
{
    if (closingHook())
        closingHook()();
}

void setWhileErasing(std::function<void()> hook)
{
    erasingHook() = std::move(hook);
}

void runWhileErasing()
{
    if (erasingHook())
        erasingHook()();
}

} // namespace corvanth::engine
