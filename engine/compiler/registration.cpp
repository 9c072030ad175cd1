// Host registration: the operations through which the host declares types, constants,
// routines, variables, classes and interfaces while the compiler asks about "SYSTEM".

#include "engine/compiler/compiler.h"

#include <algorithm>

#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {
constexpr const char* kOnlyInUses = "This function can only be called from within the OnUses event";
} // namespace

// Gate for the registration operations. The Add... and Register... methods call it before they
// touch a table, so a call made while compiling_ is false throws and leaves the tables as they
// were. FindType, FindClass and FindInterface do not call it.
void TPSPascalCompiler::requireCompiling() const {
    if (!compiling_) throw ECompilerRegistration(kOnlyInUses);
}

// Takes ownership of t and hands back a plain pointer to it. It does not look for a type already
// filed under the name; callers that must not register twice ask FindType first, while AddClass
// relies on being able to add over an earlier placeholder.
TPSType* TPSPascalCompiler::internType(std::unique_ptr<TPSType> t, std::string_view name) {
    t->setName(name);
    const std::string& u = t->upper();
    // Three names are marked for export by name, and a class type is marked whatever it is called.
    if (u == "BOOLEAN" || u == "TDATETIME" || u == "IDISPATCH" || t->baseType == BaseType::Class)
        t->exportName = true;
    // Taken before the move, since t is empty after push_back; the object itself stays where it
    // is.
    TPSType* raw = t.get();
    types_.push_back(std::move(t));
    // A type with an empty name is owned by types_ like the others but cannot be reached through
    // FindType.
    if (!name.empty()) typeNames_.add(raw->upper(), raw);
    return raw;
}

TPSType* TPSPascalCompiler::findTypeUpper(const HashedName& n) {
    return typeNames_.find(n.upper);
}

TPSType* TPSPascalCompiler::FindType(std::string_view name) {
    return typeNames_.find(nameUpper(name));
}

// Makes a bare type from a base type code. A name that is already taken returns the existing type
// unchanged, even when its base type differs from code: asking for a Record under the name of a
// set gives back the set.
TPSType* TPSPascalCompiler::AddType(std::string_view name, BaseType code) {
    requireCompiling();
    if (TPSType* existing = FindType(name)) return existing;
    switch (code) {
    case BaseType::Record:
        return internType(std::make_unique<TPSRecordType>(), name);
    case BaseType::Array:
        // The element type is whatever VARIANT names at this moment, so VARIANT has to be
        // registered before an array is added this way. The same goes for the static array below,
        // and for BYTE with sets.
        return internType(std::make_unique<TPSArrayType>(FindType("VARIANT")), name);
    case BaseType::StaticArray:
        return internType(std::make_unique<TPSStaticArrayType>(FindType("VARIANT"), 0, 0), name);
    case BaseType::Variant:
    case BaseType::NotificationVariant:
        return internType(std::make_unique<TPSVariantType>(code), name);
    case BaseType::ProcPtr:
        return internType(std::make_unique<TPSProceduralType>(), name);
    case BaseType::Class:
        // A class or interface has an object of its own beside its type, and the two point at each
        // other. AddClass and AddInterface build both, so neither type may be made here directly.
        return AddClass(nullptr, name)->type;
    case BaseType::Interface:
        return AddInterface(nullptr, {}, name)->type;
    case BaseType::Enum:
        return internType(std::make_unique<TPSEnumType>(0), name);
    case BaseType::Set:
        return internType(std::make_unique<TPSSetType>(FindType("BYTE")), name);
    case BaseType::TypeAlias:
    case BaseType::TypeReference:
    case BaseType::ReturnAddress:
    case BaseType::ResourcePointer:
        // These codes cannot be built from a name alone. An alias, for one, needs a target type,
        // which AddTypeAlias takes as its second argument.
        throw ECompilerRegistration("Unable to register type " + std::string(name));
    default:
        return internType(std::make_unique<TPSType>(code), name);
    }
}

// Builds a type by running a ScriptParser over the declaration text. A name already registered is
// returned before the text is parsed, so a faulty declaration under a taken name goes unnoticed;
// otherwise a failed parse throws.
TPSType* TPSPascalCompiler::AddTypeFromDecl(std::string_view name, std::string_view decl) {
    requireCompiling();
    if (TPSType* existing = FindType(name)) return existing;
    ScriptParser p(*this, std::string(decl), true);
    TPSType* t = p.parseTypeText(name);
    if (!t) throw ECompilerRegistration("Unable to register type " + std::string(name));
    return t;
}

TPSType* TPSPascalCompiler::AddTypeAlias(std::string_view name, std::string_view existing) {
    requireCompiling();
    // The target is looked up before the new name, so an unknown target throws even when the alias
    // name already exists.
    TPSType* target = FindType(existing);
    if (!target) throw ECompilerRegistration("Invalid Type");
    if (TPSType* old = FindType(name)) return old;
    return internType(std::make_unique<TPSTypeLink>(target), name);
}

// Makes the constant with its type but without a value; the caller sets that through the returned
// pointer. A constant that exists already comes back with its old type, yet typeName must still
// name a known type, as it is checked first.
TPSConstant* TPSPascalCompiler::AddConstant(std::string_view name, std::string_view typeName) {
    requireCompiling();
    TPSType* t = FindType(typeName);
    if (!t) throw ECompilerRegistration("Unable to register constant" + std::string(name));
    HashedName n(name);
    // findConstant first turns waiting forms of the name into a real constant, so a constant given
    // on demand earlier is what comes back here.
    if (TPSConstant* old = findConstant(n.upper)) return old;
    auto c = std::make_unique<TPSConstant>();
    c->setName(name);
    c->value.type = t;
    TPSConstant* raw = c.get();
    constants_.push_back(std::move(c));
    addConstantName(raw);
    return raw;
}

// Notes the constant without building a TPSConstant; declareWaitingConstant builds it when the
// name is first looked up. The type is resolved here, so an unknown type name is reported at
// registration and not later.
void TPSPascalCompiler::AddConstantOnDemand(std::string_view name, std::string_view typeName, int64_t value) {
    requireCompiling();
    TPSType* t = FindType(typeName);
    if (!t) throw ECompilerRegistration("Unable to register constant" + std::string(name));
    std::string upper = nameUpper(name);
    // As AddConstant: a constant of that name keeps its type and takes the new value.
    if (TPSConstant* old = constantNames_.find(upper)) {
        old->SetInt(value);
        return;
    }
    // One counter numbers the waiting constants, the constant tables and the waiting routine
    // declarations alike, so an entry and a table can be compared to tell which came first.
    const uint32_t order = onDemandOrder_++;
    // try_emplace leaves an existing entry alone, so the first name, type and order stay. Adding a
    // name with value 1 at order 4 and again with value 2 at order 9 leaves order 4, value 2 and
    // valueOrder 9.
    auto [it, added] =
        waitingConstants_.try_emplace(std::move(upper), WaitingConstant{name, t, value, order, order});
    if (!added) {
        it->second.value = value;
        it->second.valueOrder = order;
    }
}

// Adds a whole set of constants behind one lookup function, which is asked for a name when that
// name is needed. Constants still waiting are left alone here; declareWaitingConstant weighs them
// against this table by order.
void TPSPascalCompiler::AddConstantsOnDemand(ConstantLookup lookup) {
    requireCompiling();
    ConstantTable& table =
        constantTables_.emplace_back(ConstantTable{std::move(lookup), onDemandOrder_++, {}});
    // As AddConstantOnDemand: a constant made already keeps its type and takes the new value.
    for (const auto& c : constants_) {
        OnDemandConstant found;
        // Where several constants share a name, the one the name currently finds is updated and
        // the others are passed over, as are names the table does not know.
        if (constantNames_.find(c->upper()) != c.get() || !table.lookup(c->upper(), found)) continue;
        c->SetInt(found.value);
        // Marks the name as used up for this table, so that a later lookup does not build a second
        // constant from it.
        table.declared.emplace(c->upper());
    }
}

// Merges the waiting forms of one name into a single constant and files it, or does nothing when
// none waits. findConstant and addConstantName call it before they use constantNames_, so a
// waiting constant is in place before the name is read or added to.
void TPSPascalCompiler::declareWaitingConstant(std::string_view upper) {
    if (waitingConstants_.empty() && constantTables_.empty()) return;
    // Every waiting form of the name: the first one given makes the constant, the last one
    // gives its value.
    bool any = false;
    WaitingConstant w{};
    // Merges one form into w. With value 1 given at order 2 and value 7 from a table at order 5,
    // the first call fills w completely; in the second 5 < 2 fails and 5 > 2 holds, so the name
    // and type of order 2 are kept and the value becomes 7.
    auto take = [&](const WaitingConstant& f) {
        if (!any || f.order < w.order) {
            w.name = f.name;
            w.type = f.type;
            w.order = f.order;
        }
        if (!any || f.valueOrder > w.valueOrder) {
            w.value = f.value;
            w.valueOrder = f.valueOrder;
        }
        any = true;
    };
    if (auto it = waitingConstants_.find(upper); it != waitingConstants_.end()) {
        take(it->second);
        // The entry is used up: were it left in place, the next lookup of the name would build the
        // constant again.
        waitingConstants_.erase(it);
    }
    for (ConstantTable& t : constantTables_) {
        OnDemandConstant found;
        // The lookup comes first so that a name foreign to the table is not recorded in declared.
        // The emplace fails when the table has already supplied this name, which limits a table to
        // one use per name.
        if (!t.lookup(upper, found) || !t.declared.emplace(upper).second) continue;
        // A table has one position, which counts both for who names the constant and for who gives
        // its value.
        take({found.name, found.type, found.value, t.order, t.order});
    }
    if (!any) return;
    auto c = std::make_unique<TPSConstant>();
    c->setName(w.name);
    c->value.type = w.type;
    c->SetInt(w.value);
    TPSConstant* raw = c.get();
    constants_.push_back(std::move(c));
    // Added directly, since addConstantName would call back into this method.
    constantNames_.add(raw->upper(), raw);
}

TPSConstant* TPSPascalCompiler::findConstant(std::string_view upper) {
    declareWaitingConstant(upper);
    return constantNames_.find(upper);
}

// Files c under its name after the waiting forms of that name, so that c counts as the newer
// constant. Code that fills constants_ should use this instead of adding to constantNames_ itself.
void TPSPascalCompiler::addConstantName(TPSConstant* c) {
    declareWaitingConstant(c->upper());
    constantNames_.add(c->upper(), c);
}

// Parses a routine header into name and decl and returns false when it does not parse, leaving the
// reaction to the caller: AddHostFunction throws, RegisterMethod returns false, and settle marks
// the member absent.
bool TPSPascalCompiler::ParseHostDecl(std::string_view text, std::string& name, TPSParametersDecl& decl,
                                      TPSCompileTimeClass* ownerClass, bool* isConstructor) {
    ScriptParser p(*this, std::string(text), true);
    return p.parseHostHeader(name, decl, ownerClass, isConstructor);
}

// Parses at once and throws on a bad header. The on-demand paths end here too, so a faulty waiting
// declaration throws when its name is first asked for and not when it was added.
TPSRegProc* TPSPascalCompiler::AddHostFunction(std::string_view declText) {
    requireCompiling();
    std::string name;
    TPSParametersDecl decl;
    if (!ParseHostDecl(declText, name, decl))
        throw ECompilerRegistration("Unable to register function " + std::string(declText));
    return addRegProc(name, std::move(decl));
}

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The routine header "keyword Name..." split into its keyword and the name as written;
// both empty when the text does not start so.
struct HeaderStart {
    enum class Keyword { None, Procedure, Function, Constructor } keyword = Keyword::None;
    std::string_view name;
};

// Compares without regard to ASCII case, but folds word alone; upper must already be in capitals.
// In "Function" the 'u' becomes 'u' - 'a' + 'A' = 'U' before it is compared.
bool sameLetters(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((word[i] >= 'a' && word[i] <= 'z' ? word[i] - 'a' + 'A' : word[i]) != upper[i]) return false;
    return true;
}

// Reads the first two words without starting a parser, which keeps on-demand registration cheap. "
// function Foo(X: Integer)" gives Function and "Foo". The name is a view into decl and lives no
// longer than that text. Whatever follows the name is left unchecked until the real parse.
HeaderStart headerStart(std::string_view decl) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
            ++i;
    };
    auto word = [&] {
        const size_t start = i;
        while (i < decl.size() && isNameChar(decl[i]))
            ++i;
        return decl.substr(start, i - start);
    };
    skipBlanks();
    HeaderStart h;
    const std::string_view keyword = word();
    if (sameLetters(keyword, "PROCEDURE"))
        h.keyword = HeaderStart::Keyword::Procedure;
    else if (sameLetters(keyword, "FUNCTION"))
        h.keyword = HeaderStart::Keyword::Function;
    else if (sameLetters(keyword, "CONSTRUCTOR"))
        h.keyword = HeaderStart::Keyword::Constructor;
    else
        return {};
    skipBlanks();
    // A header cut off after its keyword, or a name starting with a digit, counts as unrecognised.
    // The callers then hand the text to the full parser at once, which decides whether it is an
    // error.
    if (i >= decl.size() || (decl[i] >= '0' && decl[i] <= '9')) return {};
    h.name = word();
    if (h.name.empty()) return {};
    return h;
}

} // namespace

// Keeps the declaration as text and returns its upper-case name; the text is parsed when
// declareWaiting is called for that name.
std::string TPSPascalCompiler::AddHostFunctionOnDemand(std::string_view decl) {
    requireCompiling();
    const HeaderStart h = headerStart(decl);
    // Constructors and unrecognised headers are registered at once, so an error in them is thrown
    // from this call.
    if (h.keyword != HeaderStart::Keyword::Procedure && h.keyword != HeaderStart::Keyword::Function)
        return AddHostFunction(decl)->upper();
    std::string upper = nameUpper(h.name);
    // An earlier one of the same name goes first, so that the newest is still found.
    declareWaiting(upper);
    // The call above took out an earlier entry of this name, so at most one declaration per name
    // waits here.
    waitingDecls_.emplace(upper, WaitingDecl{decl, onDemandOrder_++});
    return upper;
}

void TPSPascalCompiler::AddHostFunctionsOnDemand(HostDeclarationLookup lookup) {
    requireCompiling();
    declarationTables_.push_back({std::move(lookup), onDemandOrder_++, {}});
}

// Registers the declarations waiting under one name. findRegProc calls it before a lookup,
// addRegProc before adding a routine, and AddHostFunctionOnDemand before storing a newer text,
// which keeps the routines of one name in the order they were added.
void TPSPascalCompiler::declareWaiting(std::string_view upper) {
    if (waitingDecls_.empty() && declarationTables_.empty()) return;
    // Every declaration of the name still waiting, in the order they were added: each one
    // declared after those before it, so that the newest is found.
    struct Found {
        uint32_t order;
        std::string_view decl;
    };
    std::vector<Found> found;
    if (auto it = waitingDecls_.find(upper); it != waitingDecls_.end()) {
        // This view is still used after the entry is erased below, so it has to refer to the
        // declaration text itself and not to storage inside the entry.
        found.push_back({it->second.order, it->second.decl});
        waitingDecls_.erase(it);
    }
    for (DeclarationTable& t : declarationTables_) {
        const std::string_view decl = t.lookup(upper);
        // An empty answer means the table does not have the name. A name it does have is taken
        // from the table once, because the second emplace fails.
        if (decl.empty() || !t.declared.emplace(upper).second) continue;
        found.push_back({t.order, decl});
    }
    // The single entry was collected before the tables whatever its age, so found may be out of
    // order: an entry of order 7 with tables of order 3 and 9 arrives as 7, 3, 9. Orders come from
    // one counter and do not repeat, so an unstable sort is enough.
    if (found.size() > 1)
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.order < b.order; });
    // AddHostFunction leads through addRegProc back into declareWaiting for the same name. That
    // inner call finds nothing, because the entry is erased and the tables are marked by now;
    // registering inside the collecting steps would break this.
    for (const Found& f : found)
        AddHostFunction(f.decl);
}

TPSRegProc* TPSPascalCompiler::FindHostFunction(std::string_view name) {
    requireCompiling();
    return findRegProc(nameUpper(name));
}

// Looking a routine up may register it: waiting declarations of the name are parsed first, so this
// can throw on a faulty one.
TPSRegProc* TPSPascalCompiler::findRegProc(std::string_view upper) {
    declareWaiting(upper);
    return regProcNames_.find(upper);
}

TPSRegProc* TPSPascalCompiler::addRegProc(std::string_view name, TPSParametersDecl decl) {
    auto r = std::make_unique<TPSRegProc>();
    r->setName(name);
    r->decl = std::move(decl);
    TPSRegProc* raw = r.get();
    // A waiting declaration of the same name was made before this one.
    declareWaiting(raw->upper());
    // Entered after the waiting declarations, whose own addRegProc calls have already placed them
    // in regProcs_ and regProcNames_, so this newest routine is added last.
    regProcs_.push_back(std::move(r));
    regProcNames_.add(raw->upper(), raw);
    return raw;
}

// Adds a routine without a name. It goes into regProcs_ alone, so findRegProc cannot return it,
// and nothing is shared: two calls with the same binding text make two entries.
TPSRegProc* TPSPascalCompiler::AddSpecialImport(const TPSParametersDecl& decl, std::string bindingText) {
    requireCompiling();
    auto r = std::make_unique<TPSRegProc>();
    r->decl = decl;
    r->exportName = false;
    r->bindingText = std::move(bindingText);
    TPSRegProc* raw = r.get();
    regProcs_.push_back(std::move(r));
    return raw;
}

TPSVar* TPSPascalCompiler::AddUsedVariable(std::string_view name, std::string_view typeName) {
    requireCompiling();
    TPSType* t = FindType(typeName);
    if (!t) throw ECompilerRegistration("Invalid type for variable " + std::string(name));
    auto v = std::make_unique<TPSVar>();
    v->setName(name);
    v->type = t;
    v->used = true;
    v->exportName = v->upper();
    // The number is the variable's index in globals_, so it must be read before push_back: with
    // three globals present the new one gets 3.
    v->number = static_cast<uint32_t>(globals_.size());
    TPSVar* raw = v.get();
    globals_.push_back(std::move(v));
    globalNames_.add(raw->upper(), raw);
    return raw;
}

// False both for a name no global has and for a global whose named flag is unset.
bool TPSPascalCompiler::ScriptNamesGlobal(std::string_view name) const {
    const TPSVar* v = globalNames_.find(nameUpper(name));
    return v && v->named;
}

TPSCompileTimeClass* TPSPascalCompiler::FindClass(std::string_view name) {
    return classNames_.find(nameUpper(name));
}

TPSCompileTimeClass* TPSPascalCompiler::AddClass(TPSCompileTimeClass* parent, std::string_view name) {
    requireCompiling();
    // Registering a class again returns the same object. A null parent means "not stated" here and
    // leaves the known parent alone, so a class can be introduced first and given its parent by a
    // later call.
    if (TPSCompileTimeClass* existing = FindClass(name)) {
        if (parent) existing->parent = parent;
        return existing;
    }
    auto c = std::make_unique<TPSCompileTimeClass>();
    c->setName(name);
    c->parent = parent;
    // The class's Register... methods and SetDefaultProperty work through this pointer, so it must
    // be set before the class is handed out.
    c->compiler = this;
    TPSCompileTimeClass* raw = c.get();
    classes_.push_back(std::move(c));
    classNames_.add(raw->upper(), raw);
    // A class named in a declaration before its registration becomes this class.
    TPSType* earlier = FindType(name);
    raw->type = static_cast<TPSClassType*>(internType(std::make_unique<TPSClassType>(raw), name));
    // The cast gives null both when there was no earlier type and when the earlier one is of
    // another kind, so a placeholder alone is linked to the new class.
    if (auto* u = dynamic_cast<TPSUndefinedClassType*>(earlier)) u->resolved = raw->type;
    return raw;
}

// Unlike AddClass, a repeated registration overwrites the parent and the guid with what is passed,
// null parent included. A caller that just wants the existing interface should use FindInterface.
TPSInterface* TPSPascalCompiler::AddInterface(TPSInterface* parent, const std::array<uint8_t, 16>& guid,
                                              std::string_view name) {
    requireCompiling();
    HashedName n(name);
    if (TPSInterface* existing = interfaceNames_.find(n.upper)) {
        existing->guid = guid;
        existing->parent = parent;
        return existing;
    }
    auto i = std::make_unique<TPSInterface>();
    i->setName(name);
    i->parent = parent;
    i->guid = guid;
    i->compiler = this;
    TPSInterface* raw = i.get();
    interfaces_.push_back(std::move(i));
    interfaceNames_.add(raw->upper(), raw);
    raw->type = static_cast<TPSInterfaceType*>(internType(std::make_unique<TPSInterfaceType>(raw), name));
    return raw;
}

// Throws for an unknown name where FindClass returns the bare lookup result, so callers need no
// null check.
TPSInterface* TPSPascalCompiler::FindInterface(std::string_view name) {
    TPSInterface* i = interfaceNames_.find(nameUpper(name));
    if (!i) throw ECompilerRegistration("Unknown interface: " + std::string(name));
    return i;
}

// The open-array parameter types ("array of Word" in a host declaration) are created on
// first use, one per element base type.
TPSType* TPSPascalCompiler::openArrayType(TPSType* element) {
    // The '!' in front is no name character by isNameChar, which keeps these internal names apart
    // from names headerStart could read.
    static const std::pair<BaseType, const char*> kOpenArrays[] = {
        {BaseType::U8, "!OPENARRAYOFU8"},
        {BaseType::S8, "!OPENARRAYOFS8"},
        {BaseType::U16, "!OPENARRAYOFU16"},
        {BaseType::S16, "!OPENARRAYOFS16"},
        {BaseType::U32, "!OPENARRAYOFU32"},
        {BaseType::S32, "!OPENARRAYOFS32"},
        {BaseType::Single, "!OPENARRAYOFSINGLE"},
        {BaseType::Double, "!OPENARRAYOFDOUBLE"},
        {BaseType::Extended, "!OPENARRAYOFEXTENDED"},
        {BaseType::String, "!OPENARRAYOFSTRING"},
        {BaseType::PChar, "!OPENARRAYOFPCHAR"},
        {BaseType::Variant, "!OPENARRAYOFVARIANT"},
        {BaseType::NotificationVariant, "!OPENARRAYOFVARIANT"},
        {BaseType::S64, "!OPENARRAYOFS64"},
        {BaseType::Char, "!OPENARRAYOFCHAR"},
        {BaseType::WideString, "!OPENARRAYOFWIDESTRING"},
        {BaseType::WideChar, "!OPENARRAYOFWIDECHAR"},
        {BaseType::Class, "!OPENARRAYOFTOBJECT"},
    };
    // The element is looked up by name from its base type and not taken from the argument. A type
    // of its own with base S32 therefore shares the array of LONGINT with the others of that base.
    static const std::pair<BaseType, const char*> kElementNames[] = {
        {BaseType::U8, "BYTE"},
        {BaseType::S8, "SHORTINT"},
        {BaseType::U16, "WORD"},
        {BaseType::S16, "SMALLINT"},
        {BaseType::U32, "CARDINAL"},
        {BaseType::S32, "LONGINT"},
        {BaseType::Single, "SINGLE"},
        {BaseType::Double, "DOUBLE"},
        {BaseType::Extended, "EXTENDED"},
        {BaseType::String, "STRING"},
        {BaseType::PChar, "PCHAR"},
        {BaseType::Variant, "VARIANT"},
        {BaseType::NotificationVariant, "VARIANT"},
        {BaseType::S64, "INT64"},
        {BaseType::Char, "CHAR"},
        {BaseType::WideString, "WIDESTRING"},
        {BaseType::WideChar, "WIDECHAR"},
        {BaseType::Class, "TOBJECT"},
    };
    TPSType* e = resolveType(element);
    if (!e) return nullptr;
    BaseType code = e->baseType;
    const char* name = nullptr;
    for (auto& [bt, n] : kOpenArrays)
        if (bt == code) name = n;
    if (!name) return nullptr;
    // Both variant kinds map to the same array name and element, so they are folded to one code
    // and share one entry in openArrays_.
    if (code == BaseType::NotificationVariant) code = BaseType::Variant;
    if (auto it = openArrays_.find(static_cast<uint8_t>(code)); it != openArrays_.end()) return it->second;
    TPSType* elem = nullptr;
    for (auto& [bt, n] : kElementNames)
        if (bt == code) elem = FindType(n);
    // Nothing is cached on this path, so a later call succeeds once the element type has been
    // registered.
    if (!elem) return nullptr; // e.g. TObject not registered: declared as the element itself
    TPSType* t = internType(std::make_unique<TPSArrayType>(elem), name);
    openArrays_[static_cast<uint8_t>(code)] = t;
    return t;
}

// Adds the member with the name and kind read from its header and leaves the parameters to settle.
// Code that reads decl of such an item must call settle first, as SetDefaultProperty does.
void TPSCompileTimeClass::RegisterMethodOnDemand(std::string_view declText) {
    compiler->requireCompiling();
    const HeaderStart h = headerStart(declText);
    const bool isCtor = h.keyword == HeaderStart::Keyword::Constructor;
    if (h.keyword == HeaderStart::Keyword::None) {
        // A header without a recognised start is parsed at once; if that fails, no item is added
        // and the caller is not told.
        RegisterMethod(declText);
        return;
    }
    auto item = std::make_unique<TPSDelphiClassItem>(isCtor ? TPSDelphiClassItem::Kind::Constructor
                                                            : TPSDelphiClassItem::Kind::Method);
    item->setName(h.name);
    item->pendingDecl = declText;
    item->owner = this;
    items.push_back(std::move(item));
}

// Parses a waiting header on the first call and returns whether the member exists. Later calls
// find pendingDecl empty and return the stored outcome. The parsed name and constructor flag are
// dropped, since the item received both when it was added.
bool TPSDelphiClassItem::settle() {
    if (pendingDecl.empty()) return !absent;
    const std::string_view text = pendingDecl;
    pendingDecl = {};
    std::string parsedName;
    bool isCtor = false;
    // A header that does not parse leaves the member out, as RegisterMethod would have.
    absent = !owner->compiler->ParseHostDecl(text, parsedName, decl, owner, &isCtor);
    return !absent;
}

// Parses at once and returns false, adding nothing, when the header is faulty. Members of the same
// name are not merged; SetDefaultProperty searches from the end and so meets the newest first.
bool TPSCompileTimeClass::RegisterMethod(std::string_view declText) {
    compiler->requireCompiling();
    std::string name;
    TPSParametersDecl decl;
    bool isCtor = false;
    if (!compiler->ParseHostDecl(declText, name, decl, this, &isCtor)) return false;
    auto item = std::make_unique<TPSDelphiClassItem>(isCtor ? TPSDelphiClassItem::Kind::Constructor
                                                            : TPSDelphiClassItem::Kind::Method);
    item->setName(name);
    item->decl = std::move(decl);
    item->owner = this;
    items.push_back(std::move(item));
    return true;
}

// typeList holds type names separated by blanks: the property's own type first, then one per
// index. "STRING LONGINT" gives a result of STRING and one parameter, param1, of LONGINT; a single
// name makes a property without indexes.
void TPSCompileTimeClass::RegisterProperty(std::string_view propName, std::string_view typeList,
                                           PropertyAccess access) {
    compiler->requireCompiling();
    TPSParametersDecl decl;
    bool first = true;
    int n = 0;
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    for (size_t i = 0;;) {
        while (i < typeList.size() && blank(typeList[i]))
            ++i;
        if (i == typeList.size()) break;
        const size_t start = i;
        while (i < typeList.size() && !blank(typeList[i]))
            ++i;
        TPSType* t = compiler->FindType(typeList.substr(start, i - start));
        if (!t) return; // an unknown type drops the whole property
        if (first) {
            decl.result = t;
            first = false;
        } else {
            TPSParameterDecl p;
            p.name = "param" + std::to_string(++n);
            p.upperName = nameUpper(p.name);
            p.type = t;
            decl.params.push_back(std::move(p));
        }
    }
    // An empty or blank list names no type, and no property is added.
    if (!decl.result) return;
    auto item = std::make_unique<TPSDelphiClassItem>(TPSDelphiClassItem::Kind::Property);
    item->setName(propName);
    item->decl = std::move(decl);
    item->canRead = access != PropertyAccess::WriteOnly;
    item->canWrite = access != PropertyAccess::ReadOnly;
    item->owner = this;
    items.push_back(std::move(item));
}

void TPSCompileTimeClass::SetDefaultProperty(std::string_view propName) {
    compiler->requireCompiling();
    HashedName n(propName);
    // Counts down to 0 without letting the unsigned index wrap, and does not run at all for an
    // empty list. The index found is stored in defaultProperty, so items must not be reordered or
    // removed afterwards.
    for (size_t i = items.size(); i-- > 0;) {
        // A member whose header fails to parse is skipped as if it were not there, and the search
        // goes on to older ones of the name.
        if (!items[i]->hashed.matches(n) || !items[i]->settle()) continue;
        if (items[i]->kind != TPSDelphiClassItem::Kind::Property)
            throw ECompilerRegistration("Not a property");
        // A default property is used with indexes, so one without parameters is refused.
        if (items[i]->decl.params.empty()) throw ECompilerRegistration("Not an array property");
        defaultProperty = static_cast<int>(i);
        return;
    }
    throw ECompilerRegistration("Unknown Property");
}

bool TPSInterface::RegisterMethod(std::string_view declText) {
    compiler->requireCompiling();
    std::string name;
    TPSParametersDecl decl;
    if (!compiler->ParseHostDecl(declText, name, decl)) return false;
    auto m = std::make_unique<TPSInterfaceMethod>();
    m->setName(name);
    m->decl = std::move(decl);
    // The slot continues after the inherited and the unnamed methods: with 3 inherited, 1 unnamed
    // and 2 already registered here it is 6. It is computed before push_back and fixed from then
    // on, so what it counts must be in place first and the order of registration matters.
    m->slot = inheritedMethodCount() + unnamedMethods + static_cast<uint32_t>(methods.size());
    methods.push_back(std::move(m));
    return true;
}

} // namespace tessaline::engine
