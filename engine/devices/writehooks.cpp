/*
 * Keeps one optional callback per write stage in file-local slots. Each set call replaces its
 * slot's callback, and each run call invokes it, doing nothing while the slot is empty.
 */
#include "engine/devices/writehooks.h"

namespace corvanth::engine {

namespace {

struct Hook {
    std::function<void()> fn;

    void run() const
    {
        if (fn)
            fn();
    }
};

Hook g_writing, g_closing, g_erasing;

} // namespace

void setWhileWriting(std::function<void()> hook)
{
    g_writing.fn = std::move(hook);
}

void runWhileWriting()
{
    g_writing.run();
}

void setWhileClosing(std::function<void()> hook)
{
    g_closing.fn = std::move(hook);
}

void runWhileClosing()
{
    g_closing.run();
}

void setWhileErasing(std::function<void()> hook)
{
    g_erasing.fn = std::move(hook);
}

void runWhileErasing()
{
    g_erasing.run();
}

} // namespace corvanth::engine
