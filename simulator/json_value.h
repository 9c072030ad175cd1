#pragma once
// A small JSON reader for card profiles: objects, arrays, strings, numbers, true, false and
// null, each value with the line it starts on, so that a profile's errors can name it.
// Objects keep their members in file order; numbers are read as doubles (profiles use
// small whole numbers, which doubles hold exactly).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessaline::simulator {

struct JsonValue;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;
using JsonArray = std::vector<JsonValue>;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    int line = 1;
    bool boolean = false;
    double number = 0;
    std::string text;                 // String
    std::shared_ptr<JsonArray> array; // Array
    std::shared_ptr<JsonObject> object;

    // The member with this name, or nullptr (objects only).
    const JsonValue* member(std::string_view name) const;
};

struct JsonError {
    int line = 0;
    std::string message;
};

// The document, or the first syntax error with its line.
std::variant<JsonValue, JsonError> parseJson(std::string_view text);

} // namespace tessaline::simulator
