#include "language_ids.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace tessaline::hostlib {

namespace {

struct LocaleId {
    std::string_view name; // "ll_CC"; the first row of a language is its main territory
    uint16_t id;
};

// clang-format off
constexpr LocaleId kLocaleIds[] = {
    {"ar_SA", 0x0401}, {"ar_EG", 0x0C01}, {"bg_BG", 0x0402}, {"ca_ES", 0x0403}, {"zh_TW", 0x0404},
    {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"cs_CZ", 0x0405}, {"da_DK", 0x0406},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"de_LI", 0x1407},
    {"el_GR", 0x0408}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"en_SG", 0x4809},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"es_AR", 0x2C0A}, {"es_CO", 0x240A}, {"es_CL", 0x340A},
    {"fi_FI", 0x040B}, {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"fr_LU", 0x140C}, {"he_IL", 0x040D}, {"hu_HU", 0x040E}, {"is_IS", 0x040F}, {"it_IT", 0x0410},
    {"it_CH", 0x0810}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813},
    {"nb_NO", 0x0414}, {"nn_NO", 0x0814}, {"pl_PL", 0x0415}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"ro_RO", 0x0418}, {"ru_RU", 0x0419}, {"hr_HR", 0x041A}, {"sr_RS", 0x241A}, {"sk_SK", 0x041B},
    {"sq_AL", 0x041C}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"th_TH", 0x041E}, {"tr_TR", 0x041F},
    {"id_ID", 0x0421}, {"uk_UA", 0x0422}, {"be_BY", 0x0423}, {"sl_SI", 0x0424}, {"et_EE", 0x0425},
    {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"fa_IR", 0x0429}, {"vi_VN", 0x042A}, {"hy_AM", 0x042B},
    {"eu_ES", 0x042D}, {"mk_MK", 0x042F}, {"af_ZA", 0x0436}, {"ka_GE", 0x0437}, {"hi_IN", 0x0439},
    {"ms_MY", 0x043E}, {"kk_KZ", 0x043F}, {"sw_KE", 0x0441}, {"gl_ES", 0x0456}, {"cy_GB", 0x0452},
    {"ga_IE", 0x083C}, {"mt_MT", 0x043A}, {"bs_BA", 0x141A}, {"lb_LU", 0x046E},
};
// clang-format on

std::string_view languageOf(std::string_view name) {
    return name.substr(0, name.find('_'));
}

// "de_DE.UTF-8@euro" -> "de_DE"
std::string_view baseName(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

std::string_view envLocale(std::initializer_list<const char*> names) {
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) return v;
    }
    return {};
}

// The value of LANG or LC_ALL in a locale configuration file, quotes removed.
std::string configuredLocale(const char* path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        for (std::string_view key : {"LANG=", "LC_ALL="}) {
            if (line.rfind(key, 0) != 0) continue;
            std::string v = line.substr(key.size());
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            if (!v.empty()) return v;
        }
    }
    return {};
}

} // namespace

uint16_t languageIdOf(std::string_view localeName) {
    std::string_view name = baseName(localeName);
    if (name.empty() || name == "C" || name == "POSIX") return 0;
    for (const auto& row : kLocaleIds)
        if (row.name == name) return row.id;
    for (const auto& row : kLocaleIds)
        if (languageOf(row.name) == languageOf(name)) return row.id;
    return 0;
}

uint16_t userLanguageId() {
    return languageIdOf(envLocale({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

uint16_t systemLanguageId() {
    for (const char* path : {"/etc/default/locale", "/etc/locale.conf"}) {
        std::string name = configuredLocale(path);
        if (!name.empty()) return languageIdOf(name);
    }
    return 0;
}

} // namespace tessaline::hostlib
