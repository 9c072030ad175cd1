#include "system_routines.h"

#include "system_handlers.h"

namespace tessaline::hostlib {

namespace {

using namespace sysfn;

// In registration order; other modules' routines come between these in the full list.
// clang-format off
constexpr HostRoutine kRoutines[] = {
    {"function Format(const Format: string; const Args: array of const): string;", format},
    {"function CompareText(const S1, S2: string): Integer;", compareText},
    {"function CompareStr(const S1, S2: string): Integer;", compareStr},
    {"function TrimLeft(const S: string): string;", trimLeft},
    {"function TrimRight(const S: string): string;", trimRight},
    {"function TryStrToInt(const S: string; out Value: Integer): Boolean;", tryStrToInt},
    {"function FloatToStrF(Value: Extended; Format: integer; Precision, Digits: Integer): string;", floatToStrF},
    {"procedure Inc(var Value:integer);overload", inc},
    {"procedure Dec(var Value:integer);overload", dec},
    {"function Asc(const Value:integer): char;", asc},
    {"function Random(const ARange: Integer): Integer;", random},
    {"procedure Beep;", beep},
    {"function FileExists(const FileName: string): Boolean;", fileExists},
    {"function DirectoryExists(const Directory: string): Boolean;", directoryExists},
    {"function CreateDirectory(const Directory: string):boolean;", createDirectory},
    {"function ChangeDirectory(const Directory: string):boolean;", changeDirectory},
    {"function DeleteFile(const FileName: string): Boolean;", deleteFile},
    {"function RenameFile(const OldName, NewName: string): Boolean;", renameFile},
    {"function GetFolderPath(CSIDL: Integer):string;", getFolderPath},
    {"procedure Sleep(Milliseconds: Cardinal);", sleep},
    {"procedure Sound(dwFreq, dwDuration: integer)", sound},
    {"function GetTickCount:Cardinal;", getTickCount},
    {"function GetUserName:string;", getUserName},
    {"function GetComputerName:string;", getComputerName},
    {"procedure GetWindowsVersion(var Major, Minor, Build, SPMajor, SPMinor:integer);", getWindowsVersion},
    {"function GetWindowsVersionAsString:string;", getWindowsVersionAsString},
    {"function GetMacAddress:TVariantArray;", getMacAddress},
    {"function GetIPAddress:TVariantArray;", getIPAddress},
    {"function GetEnvironmentVariable(const Name: string): string; overload;", getEnvironmentVariable},
    {"function ExecuteFile(FileName,Params:string):boolean;", executeFile},
    {"function GetSystemDefaultLangID:integer;", getSystemDefaultLangID},
    {"function GetUserDefaultLangID:integer;", getUserDefaultLangID},
    {"procedure GetTessalineVersion(var Major, Minor, Release, Build:integer);", getTessalineVersion},
    {"function IsWin8OrUp:boolean;", isWindowsRelease},
    {"function IsWin8:boolean;", isWindowsRelease},
    {"function IsWin2008R2orUp:boolean;", isWindowsRelease},
    {"function IsWin2008R2:boolean;", isWindowsRelease},
    {"function IsWin7OrUp:boolean;", isWindowsRelease},
    {"function IsWin7:boolean;", isWindowsRelease},
    {"function IsWin2008orUp:boolean;", isWindowsRelease},
    {"function IsWin2008:boolean;", isWindowsRelease},
    {"function IsWinVistaOrUp:boolean;", isWindowsRelease},
    {"function IsWinVista:boolean;", isWindowsRelease},
    {"function IsWin2003R2orUp:boolean;", isWindowsRelease},
    {"function IsWin2003R2:boolean;", isWindowsRelease},
    {"function IsWin2003orUp:boolean;", isWindowsRelease},
    {"function IsWin2003:boolean;", isWindowsRelease},
    {"function IsWinXP:boolean;", isWindowsRelease},
    {"function IsWinXPorUp:boolean;", isWindowsRelease},
    {"function IsWin2K:boolean;", isWindowsRelease},
    {"function IsWin2KorUp:boolean;", isWindowsRelease},
    {"function IsWin16Bit:boolean;", isWindowsRelease},
    {"function IsWin32Bit:boolean;", isWindowsRelease},
    {"function IsWin64Bit:boolean;", isWindowsRelease},
    {"function IsAdmin:boolean;", isAdmin},
};
// clang-format on

} // namespace

std::span<const HostRoutine> systemRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
