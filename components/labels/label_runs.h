#pragma once
// The tag language of the formatting label, without any drawing: one step over the rest
// of a caption gives the next run of text and changes the run style. Text between the
// literal marks (components/text/literal_text.h) is plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::components {

struct RunStyle {
    bool bold = false, italic = false, underline = false;
    std::optional<uint32_t> color; // 0x00BBGGRR; none: the label's colour
    std::optional<int> pointSize;  // none: the label's size
    std::optional<std::string> family;
    bool inLink = false;
};

struct LabelRun {
    std::string text;
    RunStyle style;              // the style the text is drawn in
    bool lineBreak = false;      // "<br>": start a new line before the next run
    bool linkStart = false;      // "<a>"
    bool linkEnd = false;        // "</a>"
    std::optional<int> position; // "<tN>": this run starts at pixel N
};

// A caption with its accelerator prefixes resolved: "&&" stands for "&", "&x" marks x as
// the accelerator (the first one counts; later prefixes are only removed), a "&" at the end
// stays. Literal text is left as it is. The accelerator character is preceded by
// kAccelMark in `caption`, which NextRun passes through as text.
inline constexpr char kAccelMark = '\x01';
struct AccelCaption {
    std::string caption;
    char32_t accelerator = 0; // 0: none
};
AccelCaption ResolveAccelerator(std::string_view caption);

// Reads the next run from `rest` (advancing it); a tag after the run's text changes
// `style` for the runs that follow. False when nothing
// remains.
bool NextRun(std::string_view& rest, RunStyle& style, LabelRun& run);

} // namespace tessaline::components
