/*
 * Turns a tagged caption into a flat list of styled items in one left-to-right scan. A running
 * state holds the current style, and each item is a copy of it, so a tag affects only what
 * follows. Colours, backgrounds and sizes nest through stacks, while bold, italic, underline and
 * strike are plain switches. Entities are decoded only after the text has been split at tags and
 * blanks, so an encoded "&lt;" cannot open a tag.
 */
#include "rich_words.h"

#include <utility>

namespace tessaline::components {

namespace {

// Only these four characters separate words; a no-break space typed directly into the caption
// stays inside its word.
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

struct NamedColor {
    const char* name;
    uint32_t value;
};
// Red is the lowest byte, as in RichWord::color: clRed is 255 and clBlue is 255 * 65536 =
// 16711680. The "cl" prefix is part of the name that must match.
constexpr NamedColor kColors[] = {
    {"clBlack", 0},          {"clMaroon", 128},       {"clGreen", 32768},      {"clOlive", 32896},
    {"clNavy", 8388608},     {"clPurple", 8388736},   {"clTeal", 8421376},     {"clGray", 8421504},
    {"clSilver", 12632256},  {"clRed", 255},          {"clLime", 65280},       {"clYellow", 65535},
    {"clBlue", 16711680},    {"clFuchsia", 16711935}, {"clMagenta", 16711935}, {"clAqua", 16776960},
    {"clLtGray", 12632256},  {"clDkGray", 8421504},   {"clWhite", 16777215},   {"clMoneyGreen", 12639424},
    {"clSkyBlue", 15780518}, {"clCream", 15793151},   {"clMedGray", 10789024}, {"clBrown", 1520476},
    {"clOrange", 36095},     {"clPink", 9639167},
};

// The length limit is checked before conversion and keeps the value small: 3 characters give at
// most 999, 4 at most 9999. Outer blanks do not count, but a sign does; "-5" converts and is then
// refused as negative.
std::optional<int> number(const QString& s, int maxDigits) {
    const QString t = s.trimmed();
    if (t.isEmpty() || t.size() > maxDigits) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v >= 0 ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// The first character selects the form, and a malformed "$" or decimal value is refused without
// trying the names. "$FF" gives 255, which is red.
std::optional<uint32_t> richColor(const QString& value) {
    const QString v = value.trimmed();
    if (v.startsWith(u'$')) {
        const QString digits = v.mid(1);
        if (digits.isEmpty() || digits.size() > 6) return std::nullopt;
        bool ok = false;
        const uint32_t n = digits.toUInt(&ok, 16);
        return ok ? std::optional<uint32_t>(n) : std::nullopt;
    }
    if (!v.isEmpty() && v[0].isDigit()) {
        if (v.size() > 8) return std::nullopt;
        bool ok = false;
        const uint32_t n = v.toUInt(&ok);
        // Eight decimal digits can exceed 24 bits, so 16777216 wraps to 0. The mask also keeps
        // every result distinct from kNoBackground.
        return ok ? std::optional<uint32_t>(n & 0xFFFFFF) : std::nullopt;
    }
    for (const auto& c : kColors)
        if (v.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    return std::nullopt;
}

// Decoded characters are not scanned again: "&amp;lt;" gives the text "&lt;", not "<".
QString decodeEntities(const QString& word) {
    static const std::pair<const char*, char16_t> kEntities[] = {
        {"amp", u'&'},        {"bull", u'\u2022'}, {"cent", u'\u00A2'}, {"copy", u'\u00A9'},
        {"euro", u'\u20AC'},  {"gt", u'>'},        {"lt", u'<'},        {"nbsp", u' '},
        {"ndash", u'\u2013'}, {"reg", u'\u00AE'},  {"trade", u'\u2122'}};
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'&') {
            out += word[i];
            continue;
        }
        qsizetype j = i + 1;
        // Stopping at another ampersand lets that one start its own entity: "&a&lt;" keeps "&a"
        // and then decodes to "<".
        while (j < word.size() && word[j] != u';' && word[j] != u'&')
            ++j;
        if (j >= word.size() || word[j] == u'&') {
            out += word[i];
            continue;
        }
        // Lower-casing makes "&LT;" work like "&lt;"; it also means an unknown "&Foo;" comes out
        // as "foo".
        const QString name = word.mid(i + 1, j - i - 1).toLower();
        bool known = false;
        for (const auto& [n, ch] : kEntities)
            if (name == QLatin1String(n)) {
                out += QChar(ch);
                known = true;
            }
        if (!known) out += name;
        // This leaves the index on the semicolon, and the loop's increment steps past it.
        i = j;
    }
    return out;
}

// "a <b>x</b>" gives the word "a", a space and a bold word "x". A style left open lasts to the end
// of the caption, and a closing tag without an opening one is consumed with no effect.
std::vector<RichWord> buildRichWords(const QString& caption) {
    std::vector<RichWord> words;
    RichWord state;
    // The stacks hold the values to return to, not the current ones. In
    // "<c:clRed>x<c:clBlue>y</c>z</c>", y is blue, z is red again, and the last tag restores the
    // empty optional, meaning the control's colour.
    std::vector<std::optional<uint32_t>> colors;
    std::vector<uint32_t> backgrounds;
    std::vector<std::optional<int>> sizes;
    // Counts up only, so a later link never reuses the number of an earlier one.
    int links = 0;
    auto emitItem = [&](RichWord::Kind kind, const QString& text) {
        RichWord w = state;
        w.kind = kind;
        w.text = text;
        w.tabTarget.reset();
        w.fixedTab = false;
        words.push_back(w);
    };

    const qsizetype n = caption.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = caption[i];
        if (isSpace(c)) {
            QString ws;
            // A whole run becomes one Space item. Line feeds turn into blanks and carriage returns
            // vanish, so "\r\n" counts as one blank, while tab characters stay in the text.
            while (i < n && isSpace(caption[i])) {
                if (caption[i] == u'\n')
                    ws += u' ';
                else if (caption[i] != u'\r')
                    ws += caption[i];
                ++i;
            }
            emitItem(RichWord::Space, ws);
            continue;
        }
        if (c == u'<') {
            // Without a closing '>' the result is -1, and the '<' is handled as ordinary text
            // below.
            const qsizetype close = caption.indexOf(u'>', i);
            if (close > i) {
                QString tag = caption.mid(i + 1, close - i - 1);
                while (!tag.isEmpty() && isSpace(tag[0]))
                    tag.remove(0, 1);
                // Only the name is taken from the lower-cased copy; the argument keeps its case
                // and is everything after the first colon. "< B >" therefore works like "<b>".
                const QString lower = tag.toLower();
                const QString name = lower.section(u':', 0, 0).trimmed();
                const QString arg = tag.section(u':', 1);
                // An unknown tag stays visible as text, whereas a known tag with a bad value is
                // swallowed. Tags that need a value count as known only with a colon, so a bare
                // "<c>" is shown.
                bool known = true, dropped = false;
                if (name == u"b")
                    state.bold = true;
                else if (name == u"/b")
                    state.bold = false;
                else if (name == u"i")
                    state.italic = true;
                else if (name == u"/i")
                    state.italic = false;
                else if (name == u"u")
                    state.underline = true;
                else if (name == u"/u")
                    state.underline = false;
                else if (name == u"s")
                    state.strike = true;
                else if (name == u"/s")
                    state.strike = false;
                else if ((name == u"c" || name == u"fc") && lower.contains(u':')) {
                    if (auto col = richColor(arg)) {
                        colors.push_back(state.color);
                        state.color = col;
                    } else
                        dropped = true;
                } else if (name == u"/c" || name == u"/fc") {
                    if (!colors.empty()) {
                        state.color = colors.back();
                        colors.pop_back();
                    }
                } else if (name == u"bc" && lower.contains(u':')) {
                    if (auto col = richColor(arg)) {
                        backgrounds.push_back(state.background);
                        state.background = *col;
                    } else
                        dropped = true;
                } else if (name == u"/bc") {
                    if (!backgrounds.empty()) {
                        state.background = backgrounds.back();
                        backgrounds.pop_back();
                    }
                } else if (name == u"fs" && lower.contains(u':')) {
                    if (auto v = number(arg, 3)) {
                        sizes.push_back(state.size);
                        state.size = *v;
                    } else
                        dropped = true;
                } else if (name == u"/fs") {
                    if (!sizes.empty()) {
                        state.size = sizes.back();
                        sizes.pop_back();
                    }
                } else if (name == u"a")
                    state.link = ++links;
                else if (name == u"/a")
                    state.link = 0;
                else if (name == u"br")
                    emitItem(RichWord::Break, {});
                else if (name == u"dsp")
                    emitItem(RichWord::FigureSpace, QStringLiteral("0"));
                else if (name == u"t") {
                    // Tabs are built here because emitItem clears the tab fields.
                    RichWord w = state;
                    w.kind = RichWord::Tab;
                    w.text.clear();
                    if (lower.contains(u':')) {
                        if (auto v = number(arg, 4))
                            w.tabTarget = *v;
                        else
                            dropped = true;
                    }
                    // A bad position such as "<t:x>" yields no tab at all, not a tab to the
                    // default stop.
                    if (!dropped) words.push_back(w);
                } else if (name == u"tf" && lower.contains(u':')) {
                    if (auto v = number(arg, 4)) {
                        RichWord w = state;
                        w.kind = RichWord::Tab;
                        w.text.clear();
                        w.tabTarget = *v;
                        w.fixedTab = true;
                        words.push_back(w);
                    }
                } else
                    known = false;
                (void)dropped;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // A word: up to the next blank or '<' (a '<' that starts no tag belongs to it).
        QString word;
        // The first character is taken unchecked, so a '<' that opened no tag is consumed and the
        // scan always advances.
        word += c;
        ++i;
        while (i < n && !isSpace(caption[i]) && caption[i] != u'<')
            word += caption[i++];
        // Rejoins what the stop at '<' has split: "a<x>b" first emits "a", then appends "<x>b",
        // leaving one word. Pieces with different link numbers stay apart, since a word carries a
        // single link.
        if (!words.empty() && words.back().kind == RichWord::Word && c == u'<' &&
            words.back().link == state.link)
            words.back().text += decodeEntities(word);
        else
            emitItem(RichWord::Word, decodeEntities(word));
    }
    return words;
}

} // namespace tessaline::components
