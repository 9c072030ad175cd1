// The parser and the collections for scripts.
#include <memory>

#include "engine/classes/class_imports.h"
#include "engine/stdlib/collection.h"
#include "engine/stdlib/parser.h"
#include "engine/stdlib/stream.h"

namespace tessaline::engine {

namespace {

using stdlib::TCollection;
using stdlib::TCollectionItem;

// The item type scripts get, whether they create it themselves or a collection does. While it sits
// in a collection, detachFromOwner takes it out and passes ownership to the caller; with no
// collection there is nothing to detach and the result is nullptr.
class ScriptCollectionItem : public TCollectionItem, public Tracked {
public:
    std::unique_ptr<stdlib::TObject> detachFromOwner() override {
        if (!Collection()) return nullptr;
        return Collection()->Release(*this);
    }
};

// Collections whose items scripts can hold: every item carries a life token.
class ScriptCollection : public TCollection {
protected:
    std::unique_ptr<TCollectionItem> CreateItem() override {
        return std::make_unique<ScriptCollectionItem>();
    }
};

class ScriptOwnedCollection : public stdlib::TOwnedCollection {
public:
    ScriptOwnedCollection() : TOwnedCollection(nullptr) {}

protected:
    std::unique_ptr<TCollectionItem> CreateItem() override {
        return std::make_unique<ScriptCollectionItem>();
    }
};

void bindParser(TPSRuntimeClass* p) {
    using stdlib::TParser;
    p->RegisterConstructor("CREATE", [](MemberCall& m, const TPSRuntimeClass&) {
        return m.registry().adopt(std::make_unique<TParser>(m.Obj<stdlib::TStream>(1)));
    });
    p->RegisterMethod("CHECKTOKEN", [](MemberCall& m) { m.Self<TParser>().CheckToken(m.Chr(1)); });
    p->RegisterMethod("CHECKTOKENSYMBOL",
                      [](MemberCall& m) { m.Self<TParser>().CheckTokenSymbol(m.Str(1)); });
    p->RegisterMethod("ERROR", [](MemberCall& m) { m.Self<TParser>().Error(m.Int(1)); });
    p->RegisterMethod("ERRORSTR", [](MemberCall& m) { m.Self<TParser>().ErrorStr(m.Str(1)); });
    p->RegisterMethod("HEXTOBINARY",
                      [](MemberCall& m) { m.Self<TParser>().HexToBinary(m.Obj<stdlib::TStream>(1)); });
    p->RegisterMethod("NEXTTOKEN", [](MemberCall& m) { m.ResultChar(m.Self<TParser>().NextToken()); });
    p->RegisterMethod("SOURCEPOS", [](MemberCall& m) { m.ResultInt(m.Self<TParser>().SourcePos()); });
    p->RegisterMethod("TOKENCOMPONENTIDENT",
                      [](MemberCall& m) { m.ResultStr(m.Self<TParser>().TokenComponentIdent()); });
    p->RegisterMethod("TOKENFLOAT", [](MemberCall& m) { m.ResultReal(m.Self<TParser>().TokenFloat()); });
    p->RegisterMethod("TOKENINT", [](MemberCall& m) { m.ResultInt(m.Self<TParser>().TokenInt()); });
    p->RegisterMethod("TOKENSTRING", [](MemberCall& m) { m.ResultStr(m.Self<TParser>().TokenString()); });
    p->RegisterMethod("TOKENSYMBOLIS",
                      [](MemberCall& m) { m.ResultBool(m.Self<TParser>().TokenSymbolIs(m.Str(1))); });
    p->RegisterPropertyHelper(
        "SOURCELINE", [](MemberCall& m) { m.ResultInt(m.Self<TParser>().SourceLine()); }, nullptr);
    p->RegisterPropertyHelper(
        "TOKEN", [](MemberCall& m) { m.ResultChar(m.Self<TParser>().Token()); }, nullptr);
}

// Moves an item the script holds into `target` (nullptr: out of any collection, back to the script).
void moveItem(MemberCall& m, TCollectionItem& item, TCollection* target) {
    // Covers both a move to the present collection and nil for an item that is in none. Going on
    // would take the item from its owner only to give it straight back.
    if (item.Collection() == target) return;
    HostObject* w = m.Wrapper(0);
    std::unique_ptr<TCollectionItem> p;
    // An item has one owner at a time: its collection, or the script's wrapper when it is in none.
    // Ownership is taken from whichever holds it, so p is the sole owner before the item goes to
    // its new place.
    if (item.Collection()) {
        p = item.Collection()->Release(item);
    } else {
        std::unique_ptr<stdlib::TObject> o = w->giveAway();
        // The wrapper is that of Self, the same object as item, so its type is already known and a
        // static cast is enough.
        p.reset(static_cast<TCollectionItem*>(o.release()));
    }
    if (target) {
        target->Adopt(std::move(p));
    } else {
        // Without this the unique_ptr would destroy the item on return, while the script still
        // holds it.
        w->takeBack(std::move(p));
    }
}

void bindCollections(TPSRuntimeClass* item, TPSRuntimeClass* coll, TPSRuntimeClass* owned) {
    item->factory = [] { return std::make_unique<ScriptCollectionItem>(); };
    item->RegisterConstructor("CREATE", [](MemberCall& m, const TPSRuntimeClass& target) {
        TCollection* c = m.As<TCollection>(1);
        std::unique_ptr<stdlib::TObject> made = target.newInstance();
        auto* it = dynamic_cast<ScriptCollectionItem*>(made.get());
        if (!it) throw MemberCallFailed{};
        if (!c) return m.registry().adopt(std::move(made));
        made.release();
        return m.registry().cellOf(&c->Adopt(std::unique_ptr<TCollectionItem>(it)));
    });
    item->RegisterPropertyHelper(
        "COLLECTION", [](MemberCall& m) { m.ResultObject(m.Self<TCollectionItem>().Collection()); },
        [](MemberCall& m) { moveItem(m, m.Self<TCollectionItem>(), m.As<TCollection>(1)); });
    item->RegisterPropertyHelper(
        "ID", [](MemberCall& m) { m.ResultInt(m.Self<TCollectionItem>().ID()); }, nullptr);
    item->RegisterPropertyHelper(
        "INDEX", [](MemberCall& m) { m.ResultInt(m.Self<TCollectionItem>().Index()); },
        [](MemberCall& m) { m.Self<TCollectionItem>().SetIndex(m.Int(1)); });
    item->RegisterPropertyHelper(
        "DISPLAYNAME", [](MemberCall& m) { m.ResultStr(m.Self<TCollectionItem>().DisplayName()); },
        [](MemberCall& m) { m.Self<TCollectionItem>().SetDisplayName(m.Str(1)); });

    coll->factory = [] { return std::make_unique<ScriptCollection>(); };
    owned->factory = [] { return std::make_unique<ScriptOwnedCollection>(); };
    coll->RegisterMethod("OWNER", [](MemberCall& m) { m.ResultObject(m.Self<TCollection>().Owner()); });
    coll->RegisterMethod("ADD", [](MemberCall& m) { m.ResultObject(&m.Self<TCollection>().Add()); });
    coll->RegisterMethod("BEGINUPDATE", [](MemberCall& m) { m.Self<TCollection>().BeginUpdate(); });
    coll->RegisterMethod("CLEAR", [](MemberCall& m) { m.Self<TCollection>().Clear(); });
    coll->RegisterMethod("DELETE", [](MemberCall& m) { m.Self<TCollection>().Delete(m.Int(1)); });
    coll->RegisterMethod("ENDUPDATE", [](MemberCall& m) { m.Self<TCollection>().EndUpdate(); });
    coll->RegisterMethod("FINDITEMID",
                         [](MemberCall& m) { m.ResultObject(m.Self<TCollection>().FindItemID(m.Int(1))); });
    coll->RegisterMethod("INSERT",
                         [](MemberCall& m) { m.ResultObject(&m.Self<TCollection>().Insert(m.Int(1))); });
    coll->RegisterPropertyHelper(
        "COUNT", [](MemberCall& m) { m.ResultInt(m.Self<TCollection>().Count()); }, nullptr);
    coll->RegisterPropertyHelper(
        "ITEMS", [](MemberCall& m) { m.ResultObject(&m.Self<TCollection>().Items(m.Int(1))); },
        [](MemberCall& m) { m.Self<TCollection>().SetItems(m.Int(1), m.As<stdlib::TPersistent>(2)); });
}

} // namespace

void RegisterParserAndCollections_C(TPSPascalCompiler& c) {
    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    TPSCompileTimeClass* pers = c.AddClass(obj, "TPersistent");
    TPSCompileTimeClass* parser = c.AddClass(obj, "TPARSER");
    TPSCompileTimeClass* coll = c.AddClass(pers, "TCOLLECTION");
    TPSCompileTimeClass* item = c.AddClass(pers, "TCOLLECTIONITEM");
    c.AddClass(coll, "TOWNEDCOLLECTION");
    constexpr auto RW = PropertyAccess::ReadWrite, RO = PropertyAccess::ReadOnly;
    declareMembers(parser,
                   {"constructor CREATE(STREAM:TSTREAM)", "procedure CHECKTOKEN(T:CHAR)",
                    "procedure CHECKTOKENSYMBOL(S:STRING)", "procedure ERROR(IDENT:INTEGER)",
                    "procedure ERRORSTR(MESSAGE:STRING)", "procedure HEXTOBINARY(STREAM:TSTREAM)",
                    "function NEXTTOKEN:CHAR", "function SOURCEPOS:LONGINT",
                    "function TOKENCOMPONENTIDENT:STRING", "function TOKENFLOAT:EXTENDED",
                    "function TOKENINT:LONGINT", "function TOKENSTRING:STRING",
                    "function TOKENSYMBOLIS(S:STRING):BOOLEAN"},
                   {{"SOURCELINE", "INTEGER", RO}, {"TOKEN", "CHAR", RO}});
    declareMembers(item, {"Constructor CREATE( COLLECTION : TCOLLECTION)"},
                   {{"COLLECTION", "TCOLLECTION", RW},
                    {"ID", "INTEGER", RO},
                    {"INDEX", "INTEGER", RW},
                    {"DISPLAYNAME", "STRING", RW}});
    // TCOLLECTIONITEMCLASS is never declared, so the ITEMCLASS property is dropped.
    declareMembers(coll,
                   {"Function OWNER : TPERSISTENT", "Function ADD : TCOLLECTIONITEM", "Procedure BEGINUPDATE",
                    "Procedure CLEAR", "Procedure DELETE( INDEX : INTEGER)", "Procedure ENDUPDATE",
                    "Function FINDITEMID( ID : INTEGER) : TCOLLECTIONITEM",
                    "Function INSERT( INDEX : INTEGER) : TCOLLECTIONITEM"},
                   {{"COUNT", "INTEGER", RO},
                    {"ITEMCLASS", "TCOLLECTIONITEMCLASS", RO},
                    {"ITEMS", "TCOLLECTIONITEM INTEGER", RW}});
}

void RegisterParserAndCollections_R(TPSRuntimeClassImporter& r) {
    TPSRuntimeClass* obj = r.Add(nullptr, "TObject");
    TPSRuntimeClass* pers = r.Add(obj, "TPersistent");
    bindParser(r.Add(obj, "TPARSER"));
    // Kept in a variable because it is the parent of TOWNEDCOLLECTION and has to exist before that
    // class is added. The two Add calls in the argument list below do not depend on each other, so
    // their evaluation order is of no consequence.
    TPSRuntimeClass* coll = r.Add(pers, "TCOLLECTION");
    bindCollections(r.Add(pers, "TCOLLECTIONITEM"), coll, r.Add(coll, "TOWNEDCOLLECTION"));
}

} // namespace tessaline::engine
