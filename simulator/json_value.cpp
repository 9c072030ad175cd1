#include "json_value.h"

#include <cstdlib>

namespace tessaline::simulator {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::variant<JsonValue, JsonError> document() {
        JsonValue v;
        if (!value(v, 0)) return error_;
        skipSpace();
        if (pos_ != text_.size()) return fail("text after the end of the document");
        return v;
    }

private:
    JsonError fail(std::string message) {
        error_ = {line_, std::move(message)};
        return error_;
    }
    bool failed(std::string message) {
        fail(std::move(message));
        return false;
    }

    void skipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return failed("unknown word");
        pos_ += word.size();
        return true;
    }

    bool value(JsonValue& v, int depth) {
        skipSpace();
        v.line = line_;
        if (pos_ >= text_.size()) return failed("a value is missing");
        if (depth > kMaxDepth) return failed("nested too deeply");
        const char c = text_[pos_];
        switch (c) {
        case '{':
            return object(v, depth);
        case '[':
            return array(v, depth);
        case '"':
            v.kind = JsonValue::Kind::String;
            return string(v.text);
        case 't':
            v.kind = JsonValue::Kind::Bool;
            v.boolean = true;
            return literal("true");
        case 'f':
            v.kind = JsonValue::Kind::Bool;
            return literal("false");
        case 'n':
            return literal("null");
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        return failed(std::string("unexpected character '") + c + "'");
    }

    bool number(JsonValue& v) {
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
        const std::string digits(text_.substr(start, pos_ - start));
        char* end = nullptr;
        v.number = std::strtod(digits.c_str(), &end);
        if (end != digits.c_str() + digits.size()) return failed("malformed number");
        v.kind = JsonValue::Kind::Number;
        return true;
    }

    bool string(std::string& out) {
        ++pos_; // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\n') return failed("a string ends at the end of its line");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (pos_ + 4 > text_.size()) return failed("short \\u escape");
                const std::string hex(text_.substr(pos_, 4));
                char* end = nullptr;
                const long cp = std::strtol(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 4) return failed("malformed \\u escape");
                pos_ += 4;
                // Profiles hold ASCII texts; others are written in UTF-8 (no surrogate pairs).
                if (cp < 0x80) {
                    out += char(cp);
                } else if (cp < 0x800) {
                    out += char(0xC0 | cp >> 6);
                    out += char(0x80 | (cp & 0x3F));
                } else {
                    out += char(0xE0 | cp >> 12);
                    out += char(0x80 | ((cp >> 6) & 0x3F));
                    out += char(0x80 | (cp & 0x3F));
                }
                break;
            }
            default:
                return failed("unknown escape in a string");
            }
        }
        return failed("a string is not closed");
    }

    bool array(JsonValue& v, int depth) {
        ++pos_;
        v.kind = JsonValue::Kind::Array;
        v.array = std::make_shared<JsonArray>();
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
        for (;;) {
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            v.array->push_back(std::move(item));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
            return failed("',' or ']' expected");
        }
    }

    bool object(JsonValue& v, int depth) {
        ++pos_;
        v.kind = JsonValue::Kind::Object;
        v.object = std::make_shared<JsonObject>();
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return failed("a member name in quotes expected");
            std::string name;
            if (!string(name)) return false;
            if (v.member(name)) return failed("the member \"" + name + "\" appears twice");
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return failed("':' expected");
            ++pos_;
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            v.object->emplace_back(std::move(name), std::move(item));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
            return failed("',' or '}' expected");
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    JsonError error_;
};

} // namespace

const JsonValue* JsonValue::member(std::string_view name) const {
    if (!object) return nullptr;
    for (const auto& [n, v] : *object)
        if (n == name) return &v;
    return nullptr;
}

std::variant<JsonValue, JsonError> parseJson(std::string_view text) {
    return Parser(text).document();
}

} // namespace tessaline::simulator
