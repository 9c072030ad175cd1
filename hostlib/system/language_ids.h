#pragma once
// Windows language identifiers (primary language | sub-language << 10, 0x0409 for English,
// United States) for the locale names of a POSIX system.
#include <cstdint>
#include <string_view>

namespace tessaline::hostlib {

// The identifier of a locale name such as "de_DE.UTF-8" or "pt_BR@euro": the language and
// territory when the table knows them, else the language's main territory; 0 for "C",
// "POSIX", an empty name and languages the table does not know.
uint16_t languageIdOf(std::string_view localeName);

// The user's language: LC_ALL, else LC_MESSAGES, else LANG of the environment.
uint16_t userLanguageId();
// The system's language: LANG (or LC_ALL) in /etc/default/locale or /etc/locale.conf.
uint16_t systemLanguageId();

} // namespace tessaline::hostlib
