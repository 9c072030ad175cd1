#pragma once
// Well-known folders by their Windows shell folder identifier (CSIDL), mapped to the XDG
// folders of a Linux desktop:
//
//   CSIDL_DESKTOP 0, CSIDL_DESKTOPDIRECTORY 16   XDG_DESKTOP_DIR      (~/Desktop)
//   CSIDL_PERSONAL 5, CSIDL_MYDOCUMENTS 12       XDG_DOCUMENTS_DIR    (~/Documents)
//   CSIDL_MYMUSIC 13                             XDG_MUSIC_DIR        (~/Music)
//   CSIDL_MYVIDEO 14                             XDG_VIDEOS_DIR       (~/Videos)
//   CSIDL_MYPICTURES 39                          XDG_PICTURES_DIR     (~/Pictures)
//   CSIDL_TEMPLATES 21                           XDG_TEMPLATES_DIR    (~/Templates)
//   CSIDL_COMMON_DOCUMENTS 46                    XDG_PUBLICSHARE_DIR  (~/Public)
//   CSIDL_APPDATA 26                             $XDG_CONFIG_HOME     (~/.config)
//   CSIDL_LOCAL_APPDATA 28                       $XDG_DATA_HOME       (~/.local/share)
//   CSIDL_INTERNET_CACHE 32                      $XDG_CACHE_HOME      (~/.cache)
//   CSIDL_PROGRAMS 2                             $XDG_DATA_HOME/applications
//   CSIDL_FONTS 20                               $XDG_DATA_HOME/fonts
//   CSIDL_STARTUP 7                              $XDG_CONFIG_HOME/autostart
//   CSIDL_PROFILE 40                             $HOME
//   CSIDL_COMMON_PROGRAMS 23                     /usr/share/applications
//   CSIDL_COMMON_STARTUP 24                      /etc/xdg/autostart
//
// The XDG user folders come from $XDG_CONFIG_HOME/user-dirs.dirs where it names them.
// Every other identifier has no folder here. CSIDL_FLAG_CREATE (0x8000) creates a missing
// folder, CSIDL_FLAG_DONT_VERIFY (0x4000) returns it unchecked; otherwise a folder that does
// not exist gives the empty text. A folder is returned with a trailing "/".
#include <cstdint>
#include <string>

namespace tessaline::hostlib {

constexpr int32_t kCsidlFlagCreate = 0x8000;
constexpr int32_t kCsidlFlagDontVerify = 0x4000;

std::string folderPath(int32_t csidl);

} // namespace tessaline::hostlib
