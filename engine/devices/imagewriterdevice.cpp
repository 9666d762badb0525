#include "engine/devices/imagewriterdevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/sectorcopier.h"

namespace corvanth::engine {

DriveInfo ImageWriterDevice::info() const
{
    DriveInfo d;
    d.letter = '*';
    d.vendor = "Corvanth";
    d.product = "Image Writer";
    d.revision = "1.00";
    d.connectionInterface = "File";
    d.physicalInterface = "File";
    d.writer = true;
    return d;
}

Result<MediumState> ImageWriterDevice::medium() const
{
    return makeError(derr::NoMedium, "The image writer holds no disc");
}

Result<void> ImageWriterDevice::readyToWrite() const
{
    if (m_path.empty())
        return makeError(derr::ImagePathNotSet, "No image file name was given");
    return {};
}

Result<WritePlan> ImageWriterDevice::planWrite() const
{
    return WritePlan{0, -1, 0};
}

Result<void> ImageWriterDevice::write(SectorStream &stream, const WriteRequest &, WriteObserver &observer)
{
    if (m_path.empty()) {
        stream.cancel();
        return makeError(derr::ImagePathNotSet, "No image file name was given");
    }
    const std::string part = m_path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        stream.cancel();
        return makeError(derr::WriteFailed, "Cannot create " + part + ": " + std::strerror(errno));
    }
    CopyOptions options;
    options.fd = fd;
    CopyOutcome outcome = copySectors(stream, options, observer);
    if (outcome.result.ok())
        observer.finalizing();
    ::close(fd);
    if (!outcome.result.ok()) {
        std::remove(part.c_str());
        return outcome.result;
    }
    if (std::rename(part.c_str(), m_path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        return makeError(derr::WriteFailed, "Cannot create " + m_path + ": " + why);
    }
    return {};
}

Result<void> ImageWriterDevice::closeSession()
{
    return makeError(derr::NothingToClose, "An image file has no session to close");
}

Result<void> ImageWriterDevice::erase(bool, const std::atomic<bool> *)
{
    return makeError(derr::MediumNotErasable, "An image file cannot be erased");
}

} // namespace corvanth::engine
