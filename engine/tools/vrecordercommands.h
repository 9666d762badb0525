#pragma once
// The commands of the vrecorder tool, one function each. Arguments are the
// words after the command name; output goes to out, problems to err; the
// return value is the process exit code.

#include <ostream>
#include <string>
#include <vector>

#include "engine/devices/virtualdrivestore.h"

namespace corvanth::engine::tools {

using Args = std::vector<std::string>;

int cmdList(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdInit(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdCreate(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdRemoveDrive(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdInsert(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdRemove(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdEject(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdClose(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdUnlock(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdInfo(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdFaults(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdExtract(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);
int cmdLs(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err);

} // namespace corvanth::engine::tools
