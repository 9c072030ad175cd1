// Members of registered classes: method and constructor calls, property reads and writes,
// the default property. Each member a script uses becomes one "class:" import; so do the
// checked cast ("class:+") and the nil-setter of class and interface variables ("class:-").
// Interface methods become "intf:" imports.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {
void appendU32(std::string& s, uint32_t v) {
    s.append(reinterpret_cast<const char*>(&v), 4);
}
} // namespace

const TPSParametersDecl& ScriptParser::memberDecl(TPSDelphiClassItem* item, bool write) {
    auto key = std::make_pair(static_cast<const void*>(item), write);
    if (auto it = memberDeclCache_.find(key); it != memberDeclCache_.end()) return *it->second;
    auto d = std::make_unique<TPSParametersDecl>();
    TPSParameterDecl self;
    if (item->kind == TPSDelphiClassItem::Kind::Constructor) {
        self.name = "TypeNo";
        self.type = std(Std::LongWord);
    } else {
        self.name = "Self";
        self.type = item->owner->type;
    }
    self.upperName = nameUpper(self.name);
    d->params.push_back(self);
    for (const auto& p : item->decl.params)
        d->params.push_back(p);
    if (item->kind == TPSDelphiClassItem::Kind::Property) {
        if (write) {
            TPSParameterDecl value;
            value.name = "Value";
            value.upperName = "VALUE";
            value.type = item->decl.result;
            d->params.push_back(value);
        } else {
            d->result = item->decl.result;
        }
    } else {
        d->result = item->decl.result;
    }
    memberDecls_.push_back(std::move(d));
    memberDeclCache_[key] = memberDecls_.back().get();
    return *memberDecls_.back();
}

int32_t ScriptParser::memberImport(TPSDelphiClassItem* item, bool write) {
    int32_t& cached = write ? item->writeProcNo : item->procNo;
    if (cached >= 0) return cached;
    std::string binding = "class:" + item->owner->name + "|" + item->name;
    if (item->kind == TPSDelphiClassItem::Kind::Property) {
        if (write) binding += "@";
        binding += "|";
        appendU32(binding, static_cast<uint32_t>(item->decl.params.size() + 1));
    } else {
        binding += "|";
        binding.push_back('\0'); // register calling convention
        binding += item->decl.callMode();
    }
    const TPSParametersDecl& d = memberDecl(item, write);
    TPSRegProc* r = c_.AddSpecialImport(d, std::move(binding));
    cached = useRegProc(r);
    return cached;
}

// Handles the name after an object once the caller has read it. A method becomes a call at once,
// but a property stays a Property node without an import, because only later is it known whether
// it is read or written; propertyRead does the conversion for reads.
ExprPtr ScriptParser::parseMember(ExprPtr object, TPSClassType* cls, const std::string& upper,
                                  const std::string& written, const DeclPos& pos) {
    TPSDelphiClassItem* item = cls->cls->findItem(HashedName::fromUpper(upper));
    if (!item) {
        errAt(pos, CompilerError::UnknownIdentifier, written);
        return nullptr;
    }
    if (item->kind == TPSDelphiClassItem::Kind::Property) {
        auto e = std::make_unique<Expr>(Expr::Kind::Property);
        e->pos = pos;
        e->type = item->decl.result;
        e->item = item;
        e->isVariable = true;
        // The height must be read before the object is moved away on the next line.
        e->height = object->height + 1;
        e->a = std::move(object);
        // A property without index parameters leaves a following bracket unread for the caller.
        if (!item->decl.params.empty()) {
            if (!expect(TokenKind::OpenBlock, CompilerError::OpenBlockExpected)) return nullptr;
            for (;;) {
                ExprPtr ix = parseExpression();
                if (!ix) return nullptr;
                // The node stays one higher than its highest child: an object of height 1 with an
                // index of height 3 gives 4.
                e->height = std::max(e->height, ix->height + 1);
                e->args.push_back(std::move(ix));
                if (is(TokenKind::Comma)) {
                    next();
                    continue;
                }
                if (!expect(TokenKind::CloseBlock, CompilerError::CloseBlockExpected)) return nullptr;
                break;
            }
            // The counts must match before the loop below, which uses the position of each
            // argument to pick its parameter.
            if (e->args.size() != item->decl.params.size()) {
                errAt(pos, CompilerError::InvalidNumberOfParameters);
                return nullptr;
            }
            for (size_t i = 0; i < e->args.size(); ++i)
                if (!assignable(item->decl.params[i].type, *e->args[i])) {
                    // Skipped if a failure is already recorded, so that one bad index does not
                    // give two errors.
                    if (!failed_) errAt(e->args[i]->pos, CompilerError::TypeMismatch);
                    return nullptr;
                }
        }
        return e;
    }
    // Constructors are reached through a class name, in parseConstructor, and not through an
    // object.
    if (item->kind == TPSDelphiClassItem::Kind::Constructor) {
        errAt(pos, CompilerError::ClassTypeExpected);
        return nullptr;
    }
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = pos;
    call->procNo = memberImport(item, false);
    call->decl = &memberDecl(item, false);
    call->type = item->decl.result;
    call->height = object->height + 1;
    return parseCallArgs(std::move(call), false, std::move(object));
}

ExprPtr ScriptParser::parseConstructor(TPSClassType* cls, const DeclPos& pos) {
    next(); // .
    if (!is(TokenKind::Identifier)) {
        err(CompilerError::IdentifierExpected);
        return nullptr;
    }
    std::string written = tok_.OriginalToken();
    TPSDelphiClassItem* item = cls->cls->findItem(HashedName::fromUpper(tok_.GetToken()));
    DeclPos namePos = here();
    next();
    if (!item || item->kind != TPSDelphiClassItem::Kind::Constructor) {
        errAt(namePos, CompilerError::UnknownIdentifier, written);
        return nullptr;
    }
    auto typeNoArg = std::make_unique<Expr>(Expr::Kind::TypeRef);
    typeNoArg->pos = pos;
    typeNoArg->type = typeRefType();
    typeNoArg->refType = cls;
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = pos;
    call->procNo = memberImport(item, false);
    call->decl = &memberDecl(item, false);
    call->type = cls;
    return parseCallArgs(std::move(call), false, std::move(typeNoArg));
}

// Climbs from the class to its ancestors until one has a default property of its own; a negative
// index means none. If the chain runs out, only a period could have followed the object, and that
// is the error reported.
ExprPtr ScriptParser::parseDefaultProperty(ExprPtr object, TPSClassType* cls) {
    TPSCompileTimeClass* c = cls->cls;
    for (; c && c->defaultProperty < 0; c = c->parent) {
    }
    if (!c) {
        err(CompilerError::PeriodExpected);
        return nullptr;
    }
    // The index counts in the items of the class where the loop stopped, not in those of cls.
    TPSDelphiClassItem* item = c->items[static_cast<size_t>(c->defaultProperty)].get();
    return parseMember(std::move(object), cls, item->upper(), item->name, here());
}

ExprPtr ScriptParser::parseInterfaceMethod(ExprPtr object, TPSInterfaceType* intf, const std::string& upper,
                                           const std::string& written, const DeclPos& pos) {
    TPSInterfaceMethod* m = intf->intf->findMethod(HashedName::fromUpper(upper));
    if (!m) {
        errAt(pos, CompilerError::UnknownIdentifier, written);
        return nullptr;
    }
    if (m->procNo < 0) {
        // "intf:." + slot + calling convention + call-mode text; the interface is argument 0.
        std::string binding = "intf:.";
        appendU32(binding, m->slot);
        binding.push_back('\0');
        binding += m->decl.callMode();
        auto d = std::make_unique<TPSParametersDecl>();
        TPSParameterDecl self;
        self.name = "Self";
        self.upperName = "SELF";
        self.type = intf;
        d->params.push_back(self);
        for (const auto& p : m->decl.params)
            d->params.push_back(p);
        d->result = m->decl.result;
        memberDecls_.push_back(std::move(d));
        m->procNo = useRegProc(c_.AddSpecialImport(*memberDecls_.back(), std::move(binding)));
    }
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = pos;
    call->procNo = m->procNo;
    call->decl = &procs_[static_cast<size_t>(m->procNo)]->decl();
    call->type = m->decl.result;
    call->height = object->height + 1;
    return parseCallArgs(std::move(call), false, std::move(object));
}

ExprPtr ScriptParser::propertyRead(Expr& prop) {
    if (!prop.item->canRead) {
        errAt(prop.pos, CompilerError::WriteOnlyProperty);
        return nullptr;
    }
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = prop.pos;
    call->procNo = memberImport(prop.item, false);
    call->decl = &memberDecl(prop.item, false);
    call->type = prop.item->decl.result;
    call->args.push_back(std::move(prop.a));
    for (auto& a : prop.args)
        call->args.push_back(std::move(a));
    return call;
}

ExprPtr ScriptParser::checkedCast(ExprPtr org, TPSType* target, const DeclPos& pos) {
    if (castProcNo_ < 0) {
        // One import serves every cast; each call has its own declaration below.
        TPSParametersDecl d;
        castProcNo_ = useRegProc(c_.AddSpecialImport(d, "class:+"));
    }
    // Org (the object or interface) and TypeNo (the number of the target type).
    auto d = std::make_unique<TPSParametersDecl>();
    TPSParameterDecl o;
    o.name = "Org";
    o.upperName = "ORG";
    o.type = org->type;
    d->params.push_back(o);
    TPSParameterDecl t;
    t.name = "TypeNo";
    t.upperName = "TYPENO";
    t.type = std(Std::LongWord);
    d->params.push_back(t);
    // The result type differs from cast to cast, which is why the declaration cannot be shared
    // like the import.
    d->result = target;
    memberDecls_.push_back(std::move(d));

    auto typeNoArg = std::make_unique<Expr>(Expr::Kind::TypeRef);
    typeNoArg->pos = pos;
    typeNoArg->type = typeRefType();
    typeNoArg->refType = target;
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = pos;
    call->procNo = castProcNo_;
    call->decl = memberDecls_.back().get();
    call->type = target;
    call->height = org->height + 1;
    // The order must follow the declaration above: Org, then TypeNo.
    call->args.push_back(std::move(org));
    call->args.push_back(std::move(typeNoArg));
    return call;
}

bool ScriptParser::emitNilStore(Expr& target) {
    if (nilSetterProcNo_ < 0) {
        // procedure (var VarNo): the variable by reference, of any class or interface type.
        TPSParametersDecl d;
        TPSParameterDecl v;
        v.name = "VarNo";
        v.upperName = "VARNO";
        v.mode = ParamMode::Var;
        d.params.push_back(v);
        nilSetterProcNo_ = useRegProc(c_.AddSpecialImport(d, "class:-"));
    }
    // Taken before emitDesignator, which may push temporaries. With a depth of 5, one temporary
    // and the pushed reference make 7, and popTo brings it back to 5.
    uint32_t mark = depth_;
    Loc var;
    if (!emitDesignator(target, var)) return false;
    cb().pushVar(var.op);
    // Keeps the compile-time depth in step with the push just emitted, so that popTo removes the
    // reference too.
    ++depth_;
    cb().call(static_cast<uint32_t>(nilSetterProcNo_));
    popTo(mark);
    return !failed_;
}

} // namespace tessaline::engine
