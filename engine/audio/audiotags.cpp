// TagLib's format-neutral tag view, and a WAV file's INFO chunk where that
// view only offers the file's (empty) ID3 chunk.
#include "engine/audio/audiotags.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <taglib/fileref.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>

#include "engine/base/textencoding.h"

namespace corvanth::engine::audio {

namespace {

// Longer texts are not a title: a damaged tag must not become a
// megabyte-long row in the track list.
constexpr std::size_t kMaxTagBytes = 1024;

std::string bounded(const TagLib::String &text)
{
    std::string s = text.to8Bit(true);
    if (s.size() > kMaxTagBytes) {
        s.resize(kMaxTagBytes);
        // Not in the middle of a UTF-8 sequence.
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80)
            s.pop_back();
        if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0)
            s.pop_back();
    }
    return s;
}

// INFO texts are 8-bit without a declared encoding: today's writers (ffmpeg
// among them) put UTF-8 there, older ones Latin-1. TagLib alone takes only
// UTF-8 and drops the rest.
class InfoTextHandler : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        std::string bytes(data.data(), data.size());
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        return TagLib::String(bytes, validUtf8(bytes) ? TagLib::String::UTF8 : TagLib::String::Latin1);
    }
    TagLib::ByteVector render(const TagLib::String &text) const override { return text.data(TagLib::String::UTF8); }
};

} // namespace

AudioTags readAudioTags(const std::string &path)
{
    static const InfoTextHandler infoHandler;
    static std::once_flag installed;
    std::call_once(installed, [] { TagLib::RIFF::Info::Tag::setStringHandler(&infoHandler); });
    AudioTags tags;
    // A hostile tag can ask TagLib for more memory than there is: the file
    // then has no tags, and the caller (an event handler) goes on.
    try {
        // Opened for reading only: TagLib opens a file by name for writing
        // too, and whatever watches the user's folder (a file manager, a
        // music library) would see each probe as a change of the file.
        TagLib::FileStream stream(path.c_str(), true);
        if (!stream.isOpen())
            return tags;
        // Declared after the stream it reads, so destroyed before it.
        TagLib::FileRef file(&stream, false);
        if (file.isNull() || !file.tag())
            return tags;
        tags.title = bounded(file.tag()->title());
        tags.performer = bounded(file.tag()->artist());
        auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file.file());
        if (wav && wav->hasInfoTag()) {
            if (tags.title.empty())
                tags.title = bounded(wav->InfoTag()->title());
            if (tags.performer.empty())
                tags.performer = bounded(wav->InfoTag()->artist());
        }
    } catch (const std::bad_alloc &) {
        return {};
    }
    return tags;
}

} // namespace corvanth::engine::audio
