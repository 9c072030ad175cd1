#pragma once
// The handlers of the system routines, one file per concern; system_routines.cpp lists them
// with their declarations in registration order.
#include "engine/vm/procs.h"

namespace tessaline::hostlib::sysfn {

#define TESSALINE_HANDLER(name)                                                                              \
    bool name(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack&)

// standard_routines.cpp
TESSALINE_HANDLER(format);
TESSALINE_HANDLER(compareText);
TESSALINE_HANDLER(compareStr);
TESSALINE_HANDLER(trimLeft);
TESSALINE_HANDLER(trimRight);
TESSALINE_HANDLER(tryStrToInt);
TESSALINE_HANDLER(floatToStrF);
TESSALINE_HANDLER(inc);
TESSALINE_HANDLER(dec);
TESSALINE_HANDLER(asc);
TESSALINE_HANDLER(random);

// time_routines.cpp
TESSALINE_HANDLER(beep);
TESSALINE_HANDLER(sleep);
TESSALINE_HANDLER(sound);
TESSALINE_HANDLER(getTickCount);

// file_routines.cpp
TESSALINE_HANDLER(fileExists);
TESSALINE_HANDLER(directoryExists);
TESSALINE_HANDLER(createDirectory);
TESSALINE_HANDLER(changeDirectory);
TESSALINE_HANDLER(deleteFile);
TESSALINE_HANDLER(renameFile);
TESSALINE_HANDLER(getFolderPath);
TESSALINE_HANDLER(executeFile);

// identity_routines.cpp
TESSALINE_HANDLER(getUserName);
TESSALINE_HANDLER(getComputerName);
TESSALINE_HANDLER(getWindowsVersion);
TESSALINE_HANDLER(getWindowsVersionAsString);
TESSALINE_HANDLER(getMacAddress);
TESSALINE_HANDLER(getIPAddress);
TESSALINE_HANDLER(getEnvironmentVariable);
TESSALINE_HANDLER(getSystemDefaultLangID);
TESSALINE_HANDLER(getUserDefaultLangID);
TESSALINE_HANDLER(getTessalineVersion);
TESSALINE_HANDLER(isWindowsRelease);
TESSALINE_HANDLER(isAdmin);

#undef TESSALINE_HANDLER

} // namespace tessaline::hostlib::sysfn
