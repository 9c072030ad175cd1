#pragma once
// The syntax colouring of script editors: the engine's own tokenizer splits the text, the
// host's names colour function, constant and type identifiers. Each editor has its own
// instance (a lexer belongs to one editor); they share the name sets.
#include <memory>
#include <string>
#include <unordered_set>

#include <QColor>
#include <Qsci/qscilexercustom.h>

namespace tessaline::shell {

// Upper-case host names the styler colours.
struct HostNames {
    std::unordered_set<std::string> functions;
    std::unordered_set<std::string> constants;
    std::unordered_set<std::string> types;
};

class ScriptLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style {
        Default = 0,
        Number,
        Comment,
        Keyword,
        String,
        Symbol,
        Function,
        Constant,
        Type,
        StyleCount
    };

    // The colour, weight and slant of a style.
    struct Look {
        QColor color;
        bool bold;
        bool italic;
    };
    static Look lookOf(int style);

    ScriptLexer(std::shared_ptr<const HostNames> names, QObject* parent = nullptr);

    const char* language() const override { return "Tessaline script"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    // Sets the editor font for every style (keeping each style's weight and slant).
    void setBaseFont(const QFont& font);

    // The style a token of the text gets (tests read the colouring through it).
    static Style classify(int tokenKind, const std::string& upperText, const HostNames& names);

private:
    std::shared_ptr<const HostNames> names_;
};

} // namespace tessaline::shell
