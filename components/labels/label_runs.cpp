/*
 * Reads the tag language of label captions as a stream of runs. NextRun lets findTag locate the
 * nearest tag, hands out the text before it in the style valid so far, and then applies the tag to
 * the style the caller passes in again. The caller therefore keeps the same rest and style through
 * the loop. ResolveAccelerator is a separate pass over the whole caption that has to come first,
 * since it leaves the tags in place and inserts a mark that NextRun treats as ordinary text.
 */
#include "label_runs.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>

#include "components/text/literal_text.h"

namespace tessaline::components {

namespace {

// The tags in table order: when two start at the same place, the earlier entry wins.
constexpr std::array<std::string_view, 15> kTags = {"<b>", "<i>",  "<u>", "</b>", "</i>", "</u>", "<#", " ",
                                                    "<s",  "<br>", "<\"", "<a>",  "</a>", "<t",   "\\"};
// The values index kTags, so both lists must keep the same order.
enum Tag { B, I, U, EndB, EndI, EndU, Color, Blank, Size, Br, Font, A, EndA, Tab, Backslash };

bool matchesAt(std::string_view text, size_t at, std::string_view tag) {
    if (at + tag.size() > text.size()) return false;
    // The table is in lower case and the text is lowered for the test, so "<BR>" matches too.
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != tag[i]) return false;
    return true;
}

// The earliest tag outside literal text; npos when none. `literalEnd` is where a literal
// that starts the text ends (the whole literal is one run).
size_t findTag(std::string_view text, int& which) {
    // Each scan starts outside a literal. A literal that is not closed hides the tags up to the
    // end of the text.
    bool literal = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == kLiteralBegin) literal = true;
        if (text[at] == kLiteralEnd) literal = false;
        if (literal) continue;
        for (size_t t = 0; t < kTags.size(); ++t)
            if (matchesAt(text, at, kTags[t])) {
                which = static_cast<int>(t);
                return at;
            }
    }
    return std::string_view::npos;
}

// The text with the literal marks removed.
std::string plain(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != kLiteralBegin && c != kLiteralEnd) s += c;
    return s;
}

// Reads "digits>" (or hex for colours) after a tag; the argument ends at '>' or at the
// end of the text (the rest is then consumed).
std::string_view argumentOf(std::string_view& rest) {
    const size_t close = rest.find('>');
    std::string_view arg = rest.substr(0, close);
    rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
    return arg;
}

std::optional<long> decimal(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // Nine digits at most keep the value below the limit of a 32-bit long. An empty argument, a
    // sign or a trailing blank gives no value, and callers then leave their setting as it was.
    if (s.empty() || s.size() > 9) return std::nullopt;
    long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

uint32_t hexColor(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    uint32_t v = 0;
    // Digits come in the order blue, green, red, and those after the sixth are ignored. "FF" alone
    // is 0x0000FF, which is red; one wrong digit makes the whole colour 0, black.
    for (char c : s.substr(0, 6)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
        v = v * 16 + static_cast<uint32_t>(
                         std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return v;
}

} // namespace

bool NextRun(std::string_view& rest, RunStyle& style, LabelRun& run) {
    run = LabelRun{};
    // Copied before the tag is applied, so in "a<b>c" the "a" is still plain and "c" is bold.
    run.style = style;
    if (rest.empty()) return false;
    int which = -1;
    const size_t at = findTag(rest, which);
    if (at == std::string_view::npos) {
        run.text = plain(rest);
        rest = {};
        return true;
    }
    const std::string_view tag = kTags[which];
    // The blank or backslash stays at the end of its run: "a b" gives "a " and "b". This cuts
    // sentences and paths into pieces between which a line can wrap.
    if (which == Blank || which == Backslash) {
        run.text = plain(rest.substr(0, at + 1));
        rest.remove_prefix(at + 1);
        return true;
    }
    // The tag is left in rest and found again at position 0 by the next call, so a run with
    // lineBreak set carries no text.
    if (which == Br && at > 0) {
        run.text = plain(rest.substr(0, at));
        rest.remove_prefix(at);
        return true;
    }
    run.text = plain(rest.substr(0, at));
    rest.remove_prefix(at + tag.size());
    switch (which) {
    case B:
        style.bold = true;
        break;
    case I:
        style.italic = true;
        break;
    case U:
        style.underline = true;
        break;
    case EndB:
        style.bold = false;
        break;
    case EndI:
        style.italic = false;
        break;
    case EndU:
        style.underline = false;
        break;
    case Color:
        style.color = hexColor(argumentOf(rest));
        break;
    case Size:
        if (auto v = decimal(argumentOf(rest))) style.pointSize = static_cast<int>(std::min(*v, 255L));
        break;
    case Br:
        run.lineBreak = true;
        break;
    case Font: {
        const size_t quote = rest.find('"');
        style.family = std::string(rest.substr(0, quote));
        // Without a closing quote the name takes the rest of the caption. A '>' right after the
        // quote belongs to the tag and is skipped.
        rest = quote == std::string_view::npos ? std::string_view{} : rest.substr(quote + 1);
        if (!rest.empty() && rest.front() == '>') rest.remove_prefix(1);
        break;
    }
    case A:
        run.linkStart = true;
        style.inLink = true;
        break;
    case EndA:
        run.linkEnd = true;
        style.inLink = false;
        break;
    case Tab:
        if (auto v = decimal(argumentOf(rest))) run.position = static_cast<int>(*v);
        break;
    default:
        break;
    }
    return true;
}

AccelCaption ResolveAccelerator(std::string_view text) {
    AccelCaption out;
    bool literal = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // With these dropped, a mark in the result can only come from the code below, which adds
        // one at most.
        if (c == kAccelMark) continue; // never taken from the caller's text
        if (c == kLiteralBegin) literal = true;
        if (c == kLiteralEnd) literal = false;
        if (literal || c != '&' || at + 1 == text.size()) {
            out.caption += c;
            continue;
        }
        ++at; // the prefix itself is not drawn
        if (text[at] == '&') {
            out.caption += '&';
            continue;
        }
        if (text[at] == kLiteralBegin || text[at] == kAccelMark) {
            // Steps back so that the loop reads this character again by the normal rules; the
            // prefix is lost.
            --at; // nothing to mark: the next character is not drawn text
            continue;
        }
        // The marked character, whole even when it takes several UTF-8 bytes.
        size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A sequence cut off at the end of the text must not be read past it.
        len = std::min(len, text.size() - at);
        const std::string ch(text.substr(at, len));
        if (out.accelerator == 0) {
            const QString q = QString::fromUtf8(ch.data(), static_cast<qsizetype>(ch.size()));
            const auto ucs = q.toUcs4();
            if (!ucs.isEmpty()) out.accelerator = ucs.front();
            // "E&xit" becomes "E", mark, "xit" with accelerator x. Later prefixes find the
            // accelerator set and are just removed.
            out.caption += kAccelMark;
        }
        out.caption += ch;
        at += len - 1;
    }
    return out;
}

} // namespace tessaline::components
