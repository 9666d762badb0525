#pragma once
// The conversion step of a video DVD burn run ("Convert files and burn"):
// the videos of the compilation are paired with their outputs afresh and
// converted by the conversion dialog, before the engine's project is
// prepared with the converted files in their place (VideoPairs::Substitution).
// A run converts once; its later copies burn the same files.
// User-interface thread only.
#include <QString>

#include "common/itemtree/itemtree.h"

#include "mediacompiler/videodvd/tfrm_video.h"

class VideoPairs;

struct VideoConversionRequest
{
    QWidget *owner = nullptr;
    ItemNode root;          // the compilation's root element
    bool pal = false;             // setting "PAL"
    bool resize = true;           // setting "ResizeVideo"
    Tfrm_Video::LogSink log;
};

// Pairs every video below the root and, when there is one, converts them
// (an empty line in the log first). True when the burn may go on: nothing
// to convert, or every file converted; false after a cancel or a file that
// was not converted (the dialog has said why in the log).
bool ConvertCompilationVideos(VideoPairs &pairs, const VideoConversionRequest &request);
