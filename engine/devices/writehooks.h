#pragma once
// For tests: hooks the file-backed writers run on their writing thread, so
// that a test can hold a write at a known point and land a stop, a kill or
// a signal there, however fast or slow the machine runs. Empty: none. Set
// while no write runs.
//
// - while writing: after each run of sectors has been written and reported;
// - while closing: once every sector is out and the write closes (the image
//   writer before the complete image replaces its target, the virtual
//   recorder before the disc's new state is recorded);
// - while erasing: once the virtual recorder's erase has placed its note,
//   before the disc's data goes.
#include <functional>

namespace corvanth::engine {

void setWhileWriting(std::function<void()> hook);
void runWhileWriting();

void setWhileClosing(std::function<void()> hook);
void runWhileClosing();

void setWhileErasing(std::function<void()> hook);
void runWhileErasing();

} // namespace corvanth::engine
