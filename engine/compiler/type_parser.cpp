// The type grammar: names, enumerations, arrays, records, sets and procedural types.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {
// Static types larger than this are refused: their size must stay representable in the
// VM's 32-bit size arithmetic with room to spare.
constexpr uint64_t kMaxStaticTypeSize = 0x40000000; // 1 GiB

// Size in bytes that a value of this type takes, found by walking its fields and elements. A
// result above kMaxStaticTypeSize only means "too large": arrays stop at the limit plus one
// instead of giving the true product.
uint64_t scriptSize(TPSType* t) {
    t = resolveType(t);
    if (!t) return 0;
    switch (t->baseType) {
    case BaseType::Record: {
        uint64_t n = 0;
        for (const auto& f : static_cast<TPSRecordType*>(t)->fields)
            n += scriptSize(f.type);
        return n;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<TPSStaticArrayType*>(t);
        uint64_t e = scriptSize(a->elementType);
        // Dividing first keeps the product from overflowing, and the test for 0 covers elements
        // without size, such as an empty record. With 4-byte elements the quotient is 268435456:
        // that many elements give exactly 1 GiB and pass, one more is refused.
        if (e != 0 && a->length > kMaxStaticTypeSize / e) return kMaxStaticTypeSize + 1;
        return e * a->length;
    }
    case BaseType::Set:
        return static_cast<TPSSetType*>(t)->byteSize();
    case BaseType::Enum:
        // The highest ordinal decides, not the number of names: 256 names end at 255 and fit one
        // byte, a 257th makes it two.
        return static_cast<TPSEnumType*>(t)->highest <= 255     ? 1
               : static_cast<TPSEnumType*>(t)->highest <= 65535 ? 2
                                                                : 4;
    default: {
        int s = baseTypeScriptSize(t->baseType);
        return s > 0 ? static_cast<uint64_t>(s) : 4;
    }
    }
}
} // namespace

// Expects the tokenizer to stand on the first token of the type already. The name goes on as
// newName, so an identifier yields a named link and a newly built type takes the name itself.
// Anything but a semicolon or the end of the text after the type makes the result null.
TPSType* ScriptParser::parseTypeText(std::string_view name) {
    std::string n(name);
    TPSType* t = parseType(&n, nullptr, false);
    if (!t || failed_ || !(is(TokenKind::EndOfText) || is(TokenKind::SemiColon))) return nullptr;
    return t;
}

// The upper-case form is for the lookup; the spelling from the script appears only in the error
// message.
TPSType* ScriptParser::namedTypeOrError(const std::string& upper, const std::string& written) {
    TPSType* t = c_.typeNames_.find(upper);
    if (!t) {
        err(CompilerError::UnknownType, written);
        return nullptr;
    }
    return t;
}

// Parses one type and leaves the tokenizer on the token after it. Nested types (elements, fields,
// results) come through here with a null newName and stay unnamed; a declaration passes its name
// and, optionally, its position. Null means failure.
TPSType* ScriptParser::parseType(const std::string* newName, const DeclPos* namePos, bool) {
    if (failed_) return nullptr;
    // Types nest through recursion, as in array of array of ..., so the depth is bounded to
    // protect the native stack.
    if (++nesting_ > 200) {
        err(CompilerError::InternalError, "00019");
        return nullptr;
    }
    // Restores the counter on every return below, including the error returns.
    struct Leave {
        uint32_t& n;
        ~Leave() { --n; }
    } leave{nesting_};
    TPSType* t = nullptr;
    switch (tk()) {
    case TokenKind::Identifier: {
        t = namedTypeOrError(tok_.GetToken(), tok_.OriginalToken());
        if (!t) return nullptr;
        next();
        if (newName) {
            // The alias is a separate link to t, so t keeps its own name and declaration position
            // while the new name gets its own.
            TPSType* alias = c_.internType(std::make_unique<TPSTypeLink>(t), *newName);
            if (namePos) alias->declPos = *namePos;
            return alias;
        }
        return t;
    }
    case TokenKind::OpenRound:
        t = parseEnum();
        break;
    case TokenKind::Array:
        // An unnamed dynamic array reuses an existing array type of the same element type.
        t = parseArray(newName == nullptr);
        if (t && !newName) return t;
        break;
    case TokenKind::Record:
        t = parseRecord();
        break;
    case TokenKind::Set:
        t = parseSet();
        break;
    case TokenKind::Procedure:
    case TokenKind::Function:
        t = parseProcType(is(TokenKind::Function));
        break;
    default:
        err(CompilerError::IdentifierExpected);
        return nullptr;
    }
    if (!t) return nullptr;
    if (newName) {
        // Name the new type (it was interned unnamed).
        t->setName(*newName);
        if (namePos) t->declPos = *namePos;
        // The name is added only after the body has been parsed, so a record that mentions its own
        // new name in a field does not find this declaration.
        c_.typeNames_.add(t->upper(), t);
        const std::string& u = t->upper();
        // Only newly built types get here; an alias of an existing type has already returned
        // above.
        if (u == "BOOLEAN" || u == "TDATETIME" || u == "IDISPATCH") t->exportName = true;
    }
    return t;
}

// Interns the type first because each constant needs a pointer to it, then numbers the names from
// 0 in written order. (Red, Green, Blue) gives 0, 1, 2 and highest 2. An empty list or a trailing
// comma fails, since a name must follow.
TPSType* ScriptParser::parseEnum() {
    next(); // (
    auto* t = static_cast<TPSEnumType*>(c_.internType(std::make_unique<TPSEnumType>(0), ""));
    int64_t ord = 0;
    for (;;) {
        if (!is(TokenKind::Identifier)) {
            err(CompilerError::IdentifierExpected);
            return nullptr;
        }
        std::string name = tok_.OriginalToken();
        HashedName hn(name);
        if (!silent_ && !checkDuplicate(hn, name, kDupRoutines | kDupGlobals | kDupConstants)) return nullptr;
        auto c = std::make_unique<TPSConstant>();
        c->setName(name);
        c->declPos = here();
        c->value.type = t;
        c->value.i = ord++;
        // Ownership moves to constants_ on the next line, so the plain pointer for the name index
        // has to be taken before that.
        TPSConstant* raw = c.get();
        c_.constants_.push_back(std::move(c));
        c_.addConstantName(raw);
        next();
        if (is(TokenKind::Comma)) {
            next();
            continue;
        }
        if (!is(TokenKind::CloseRound)) {
            err(CompilerError::CloseRoundExpected);
            return nullptr;
        }
        next();
        break;
    }
    // At least one name has been read by now, so ord is 1 or more and the subtraction cannot go
    // below zero.
    t->highest = static_cast<uint32_t>(ord - 1);
    return failed_ ? nullptr : t;
}

// A bracket after ARRAY means a static array with constant bounds; without one the array is
// dynamic. reuse concerns only the dynamic form, as a static array is interned anew each time.
TPSType* ScriptParser::parseArray(bool reuse) {
    next(); // ARRAY
    if (is(TokenKind::OpenBlock)) {
        next();
        // Reads one bound, which must be a constant of an integer type; only after that check is
        // cv.i taken as its value.
        auto bound = [this](int64_t& v) {
            ExprPtr e = parseExpression();
            if (!e) return false;
            TPSType* bt = resolveType(e->type);
            if (!e->isConst() || !bt || !isIntegerType(bt->baseType))
                return errAt(e->pos, CompilerError::TypeMismatch);
            v = e->cv.i;
            return true;
        };
        int64_t low = 0, high = 0;
        if (!bound(low)) return nullptr;
        if (!expect(TokenKind::TwoDots, CompilerError::PeriodExpected)) return nullptr;
        // Kept because the length and size errors are found after the element type has been read,
        // yet should point at the upper bound.
        DeclPos highPos = here();
        if (!bound(high)) return nullptr;
        if (!expect(TokenKind::CloseBlock, CompilerError::CloseBlockExpected)) return nullptr;
        if (!expect(TokenKind::Of, CompilerError::OfExpected)) return nullptr;
        TPSType* elem = parseType(nullptr, nullptr, false);
        if (!elem) return nullptr;
        // Bounds are 64-bit, so high - low + 1 cannot wrap.
        __int128 len = static_cast<__int128>(high) - low + 1;
        // A length of 0 is allowed: 5..4 gives 4 - 5 + 1 = 0 and passes, while 5..3 gives -1 and
        // is refused.
        if (len < 0 || len > container::kMaxStaticArrayLength) {
            errAt(highPos, CompilerError::TypeMismatch);
            return nullptr;
        }
        auto* t = static_cast<TPSStaticArrayType*>(
            c_.internType(std::make_unique<TPSStaticArrayType>(elem, low, static_cast<uint32_t>(len)), ""));
        // The length check alone is not enough, since nested arrays multiply: 1025 elements of a 1
        // MiB array exceed the limit.
        if (scriptSize(t) > kMaxStaticTypeSize) {
            errAt(highPos, CompilerError::TypeMismatch);
            return nullptr;
        }
        return t;
    }
    if (!expect(TokenKind::Of, CompilerError::OfExpected)) return nullptr;
    TPSType* elem = parseType(nullptr, nullptr, false);
    if (!elem) return nullptr;
    TPSType* re = resolveType(elem);
    for (const auto& t : c_.types_) {
        // A named declaration needs a type of its own, because parseType sets the name on the
        // result and would otherwise rename an existing type.
        if (!reuse) break;
        if (t->baseType != BaseType::Array) continue;
        // Names starting with '!' mark types with special treatment, such as the open array that
        // assignable recognizes by name; an ordinary array must not turn into one of these.
        if (!t->name.empty() && t->name[0] == '!') continue;
        if (resolveType(static_cast<TPSArrayType*>(t.get())->elementType) == re) return t.get();
    }
    return c_.internType(std::make_unique<TPSArrayType>(elem), "");
}

TPSType* ScriptParser::parseRecord() {
    next(); // RECORD
    auto* t = static_cast<TPSRecordType*>(c_.internType(std::make_unique<TPSRecordType>(), ""));
    while (!is(TokenKind::End)) {
        std::vector<std::string> names;
        for (;;) {
            if (!is(TokenKind::Identifier)) {
                err(CompilerError::IdentifierExpected);
                return nullptr;
            }
            HashedName hn(tok_.GetToken());
            // Two checks are needed: findField knows the fields of earlier groups, while the names
            // of the current group are not in the record until their type is known. Case is
            // ignored, so "a, A: T" is a duplicate.
            bool dup = t->findField(hn) >= 0;
            for (const auto& n : names)
                if (nameUpper(n) == hn.upper) dup = true;
            if (dup) {
                err(CompilerError::DuplicateIdentifier, tok_.OriginalToken());
                return nullptr;
            }
            names.push_back(tok_.OriginalToken());
            next();
            if (!is(TokenKind::Comma)) break;
            next();
        }
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return nullptr;
        TPSType* ft = parseType(nullptr, nullptr, false);
        if (!ft) return nullptr;
        for (const auto& n : names) {
            TPSRecordFieldTypeDef f;
            f.name = n;
            f.hashed = HashedName(n);
            f.type = ft;
            t->fields.push_back(std::move(f));
        }
        // The last field may omit its semicolon; if it has one, the loop condition sees END
        // instead.
        if (is(TokenKind::End)) break;
        if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return nullptr;
    }
    next(); // END
    // Fields that each pass the limit can still exceed it together.
    if (scriptSize(t) > kMaxStaticTypeSize) {
        err(CompilerError::TypeMismatch);
        return nullptr;
    }
    return failed_ ? nullptr : t;
}

TPSType* ScriptParser::parseSet() {
    next(); // SET
    if (!expect(TokenKind::Of, CompilerError::OfExpected)) return nullptr;
    DeclPos pos = here();
    TPSType* elem = parseType(nullptr, nullptr, false);
    if (!elem) return nullptr;
    TPSType* e = resolveType(elem);
    // Restricts elements to types whose ordinals lie within 0..255; an enumeration qualifies by
    // its highest value.
    bool ok = e->baseType == BaseType::U8 || e->baseType == BaseType::Char ||
              (e->baseType == BaseType::Enum && static_cast<TPSEnumType*>(e)->highest < 256);
    if (!ok) {
        errAt(pos, CompilerError::TypeMismatch);
        return nullptr;
    }
    return c_.internType(std::make_unique<TPSSetType>(elem), "");
}

// The parameter list is optional for both forms. A procedure skips the result clause and leaves
// decl.result as it was constructed.
TPSType* ScriptParser::parseProcType(bool isFunction) {
    next();
    auto* t = static_cast<TPSProceduralType*>(c_.internType(std::make_unique<TPSProceduralType>(), ""));
    if (is(TokenKind::OpenRound) && !parseParams(t->decl, nullptr, false)) return nullptr;
    if (isFunction) {
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return nullptr;
        t->decl.result = parseType(nullptr, nullptr, false);
        if (!t->decl.result) return nullptr;
    }
    return t;
}

} // namespace tessaline::engine
