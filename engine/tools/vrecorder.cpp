// vrecorder [--dir FOLDER] COMMAND [ARGS]
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "engine/tools/vrecordercommands.h"

using namespace corvanth::engine;
using namespace corvanth::engine::tools;

namespace {

const char *kUsage =
    "Usage: vrecorder [--dir FOLDER] COMMAND [ARGS]\n"
    "The drive folder is FOLDER, else $CORVANTH_VRECORDER_DIR, else the settings folder.\n"
    "\n"
    "  list                          drives with their media\n"
    "  init                          create the default drive E: with a blank DVD-R when the\n"
    "                                folder is missing or empty\n"
    "  create L [--vendor V] [--product P] [--revision R] [--reader-only]\n"
    "         [--speeds-cd a,b,..] [--speeds-dvd ..] [--speeds-bd ..]\n"
    "         [--serial S] [--connection C] [--interface I] [--buffer-kb N]\n"
    "         [--region N] [--region-changes N] [--capabilities Name,Name,..]\n"
    "                                new drive with letter L\n"
    "  remove-drive L                delete drive L and its medium\n"
    "  insert L TYPE [--capacity SECTORS] [--image FILE | --cue SHEET] [--closed]\n"
    "                                put a medium in (replacing the one there) and close the tray;\n"
    "                                TYPE is a code 0-27 or a name (CD-R, DVD+RW, BD-R, ...);\n"
    "                                --image records FILE as the medium's first session,\n"
    "                                --cue the tracks of a cue sheet (CD types; CD-ROM is pressed)\n"
    "                                whose files are BINARY or MOTOROLA: audio files (WAVE,\n"
    "                                AIFF, MP3, FLAC) are not decoded here\n"
    "  swap L TYPE [...]             the same as insert: the disc in L is replaced\n"
    "  remove L                      take the medium out (empty tray)\n"
    "  eject L                       open the tray (the medium reads as absent)\n"
    "  close L                       close the tray\n"
    "  unlock L                      unlock the tray\n"
    "  info L                        drive, tray, medium, sessions and tracks (CD: modes,\n"
    "                                gaps, indexes, ISRC, MCN, write method, CD-Text)\n"
    "  faults L [--clear] [KEY=VALUE ...]   show or change injected faults\n"
    "  extract L FILE [--session N]  copy the disc from LBA 0 to the end of session N\n"
    "                                (default: the last) into FILE; FILE.cue writes the whole CD\n"
    "                                as a cue sheet with FILE.bin (and FILE.cdt with its CD-Text)\n"
    "  ls L [PATH]                   list a folder of the last session\n";

} // namespace

int main(int argc, char **argv)
{
    Args args(argv + 1, argv + argc);
    std::string root = VirtualDriveStore::defaultRoot();
    const bool named = args.size() >= 2 && args[0] == "--dir";
    if (named) {
        root = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    using Command = std::function<int(VirtualDriveStore &, const Args &, std::ostream &, std::ostream &)>;
    const std::map<std::string, Command> commands = {
        {"list", cmdList}, {"init", cmdInit}, {"create", cmdCreate}, {"remove-drive", cmdRemoveDrive},
        {"insert", cmdInsert}, {"swap", cmdInsert}, {"remove", cmdRemove}, {"eject", cmdEject}, {"close", cmdClose},
        {"unlock", cmdUnlock}, {"info", cmdInfo}, {"faults", cmdFaults}, {"extract", cmdExtract},
        {"ls", cmdLs},
    };
    const auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::cerr << "Unknown command: " << args[0] << "\n" << kUsage;
        return 2;
    }
    // A mistyped folder must not look like a folder without drives; only
    // init may create it.
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(root, ec);
    if (!folder && (std::filesystem::exists(root, ec) || (named && args[0] != "init"))) {
        std::cerr << "vrecorder: " << root << " is not a folder of drives\n";
        return 1;
    }
    VirtualDriveStore store(root);
    try {
        return it->second(store, Args(args.begin() + 1, args.end()), std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "vrecorder: " << e.what() << "\n";
        return 1;
    }
}
