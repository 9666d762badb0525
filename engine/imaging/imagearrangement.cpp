/*
 * Picks, from the image options, one of three stateless arrangements kept as function-local
 * statics, and applies it to a project. The data arrangement passes the options and order through
 * and returns no tree. A media arrangement runs its format's arrange function, adapts the options
 * with its optionsFor, and hands over the arranged tree, order and placement function.
 */
#include "engine/imaging/imagearrangement.h"

#include "engine/fs/avchd/avchdlayout.h"
#include "engine/fs/dvdvideo/dvdvideolayout.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine {

namespace {

class DataArrangement : public ImageArrangement {
public:
    Result<ArrangedImage> arrange(const ProjectTree &, ImageOptions options, ArrangementOrder order) const override
    {
        return ArrangedImage{nullptr, std::move(options), std::move(order)};
    }
};

// A media format: its own arrange() and optionsFor() over an arranged copy.
template <auto Arrange, auto OptionsFor>
class MediaArrangement : public ImageArrangement {
public:
    Result<ArrangedImage> arrange(const ProjectTree &project, ImageOptions options,
                                  ArrangementOrder order) const override
    {
        Result<media::ArrangedProject> arranged = Arrange(project, std::move(order));
        if (!arranged)
            return arranged.error();
        ArrangedImage out{std::move(arranged->tree), OptionsFor(std::move(options)), std::move(arranged->order)};
        // Set after OptionsFor, so the format's placement function replaces any placeFile the
        // adapted options carried.
        out.options.placeFile = std::move(arranged->placeFile);
        return out;
    }
};

} // namespace

const ImageArrangement &ImageArrangement::forOptions(const ImageOptions &options)
{
    static const DataArrangement data;
    static const MediaArrangement<dvdvideo::arrange, dvdvideo::optionsFor> dvdVideo;
    static const MediaArrangement<avchd::arrange, avchd::optionsFor> avchdDisc;
    // DVD-Video is tested first, so it wins even when avchd is also set; avchd without UDF falls
    // through to the data arrangement.
    if (options.kind == ImageKind::VideoDvd)
        return dvdVideo;
    if (options.avchd && options.hasUdf())
        return avchdDisc;
    return data;
}

} // namespace corvanth::engine
