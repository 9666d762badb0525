#pragma once
// Value-or-error results used below the component. An EngineError carries the
// code the component reports as its last error plus a human-readable text.
// Plain values; any thread.

#include <string>
#include <utility>
#include <variant>

namespace corvanth::engine {

// Codes the layers below the component produce. The component passes them on
// unchanged as its last-error code. The devices and the component add theirs
// (401 and up) in engine/devices/deviceerrors.h; the two ranges never overlap.
namespace errc {
inline constexpr int NotFound = 2;            // a project path does not exist
inline constexpr int InvalidName = 3;         // empty or illegal name / path
inline constexpr int ReadFailed = 5;          // a source file or block could not be read
inline constexpr int DestinationNotFound = 9; // destination folder not found
inline constexpr int WriteFailed = 29;        // the image sink refused data
inline constexpr int NotEnoughSpace = 145;    // the image does not fit the medium
inline constexpr int FileTooBigForIso = 175;  // a file exceeds what the ISO 9660 level can record
inline constexpr int TreeTooDeep = 176;       // more than 8 folder levels without AllowManyDirectories
inline constexpr int BootImageInvalid = 177;  // boot image missing or not matching its emulation
inline constexpr int NameConflict = 183;      // a file and a folder would share one name
inline constexpr int LayoutMismatch = 190;    // bytes written differ from the computed layout
inline constexpr int UnsupportedFormat = 200; // no file system of the asked kind / unsupported option
// Stopped on request (Abort, a canceled stream or cancel token); not a
// failure. The same number the component reports for an aborted job.
inline constexpr int Canceled = 409;
inline constexpr int DeviceWriteFailed = 410; // the device failed while writing
} // namespace errc

struct EngineError {
    int code = 0;
    std::string text;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(EngineError error) : m_v(std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<0>(m_v); }
    const T &value() const { return std::get<0>(m_v); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    const EngineError &error() const { return std::get<1>(m_v); }

private:
    std::variant<T, EngineError> m_v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(EngineError error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const EngineError &error() const { return m_error; }

private:
    EngineError m_error;
    bool m_failed = false;
};

inline EngineError makeError(int code, std::string text) { return EngineError{code, std::move(text)}; }

} // namespace corvanth::engine
